#pragma once

#include <cstdint>
#include <string>

#include "fsort/sort_state.h"

namespace fsort {

// Prints on standard output, and flushes, the report of the sort's heaps:
// the place of the call, the largest free block of the near heap, one line
// per block of the far heap and the verdict of the walk.
void heapDump(SortState& state, const char* module, int16_t line);

// The line that ends the dump for a walk status other than a valid entry.
std::string heapWalkVerdict(int status);

}  // namespace fsort

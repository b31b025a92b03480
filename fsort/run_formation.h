#pragma once

#include <cstdint>
#include <string>

#include "fsort/sort_params.h"
#include "fsort/sort_state.h"

// The in-memory phase of the sort: buffers from the two heaps, records read
// into string buffers, runs ordered by sorting their record pointers (the
// records themselves never move) and written to numbered work files.
//
// Each string buffer i has strBufSize[i] usable bytes, strBufSize[i] + 2 +
// maxRecLen in all, with a guard byte "U" at offset strBufSize[i]. The
// pointer array has maxLines slots of 4 bytes in a block of ptrBufSize + 1
// bytes (ptrBufSize = 4 * maxLines + 2) with its guard at ptrBufSize - 1.
//
// Every operation that can fail returns 0, or with `quiet` the error number;
// without `quiet` a failure is reported and ends the process.
namespace fsort {

// Stores the defaults into `params`, picks the file mode and obtains every
// buffer of the sort, each as large as the heaps allow.
int setupSort(SortState& state, SortParams& params);

// Reads the whole input and writes its runs to work files 0 to fileNo.
int formRuns(SortState& state, SortParams& params);

// Accounts for the record of `length` bytes just read into slot `index` and
// places slot index + 1 behind it, in the next string buffer when this one
// has no room left for a record of maxRecLen.
void storeRecord(SortState& state, const SortParams& params, uint16_t index,
                 uint16_t length);

// Writes the current run, in sorted order, to the named work file.
int writeRun(SortState& state, const SortParams& params,
             const std::string& name);

// The guard checks after run formation; they only report.
void checkAfterRuns(SortState& state);

// The last guard checks, then every buffer goes back to its heap. A damaged
// string buffer guard ends the process. Returns 0.
int finishSort(SortState& state);

// The address of the record in pointer slot `index`.
char* recordAt(const SortState& state, uint16_t index);

}  // namespace fsort

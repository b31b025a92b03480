#pragma once

#include <cstdint>

#include "fsort/sort_params.h"
#include "fsort/sort_state.h"

// The file sort: sorts a file of records that may be larger than memory.
namespace fsort {

// Runs one whole sort described by `params`, storing the defaults it used
// into it. Work files go to the directory chosen from TMP, tmp, TEMP, temp.
// Returns 0 when done. With `quiet`, a failure returns the error number of
// the first failure, having closed its files and released its buffers;
// without it, a failure is reported and ends the process (FatalError).
int16_t sortFile(SortState& state, SortParams& params);

}  // namespace fsort

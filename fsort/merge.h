#pragma once

#include <string>

#include "fsort/sort_params.h"
#include "fsort/sort_state.h"

// The merge passes: the two oldest work files of the queue are merged into
// the next number until one is left, which is copied to the output.
// A tie goes to the first input of a merge. Each operation returns 0, or with
// `quiet` the error number of the first failure.
namespace fsort {

// Every merge and the final copy, dropping adjacent duplicates with `unique`.
// With deleteTmp, each work file is deleted right after its last read.
int mergeAll(SortState& state, SortParams& params);

// Merges work files `first` and `second` into `output`.
int mergeTwo(SortState& state, SortParams& params, const std::string& first,
             const std::string& second, const std::string& output);

}  // namespace fsort

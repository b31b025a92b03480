/*
 * Runs the phases in order and stops at the first nonzero result; the buffers then go back through
 * releaseBuffers, since finishSort, which frees them after a full sort, was not reached.
 */
#include "fsort/sort_file.h"

#include "fsort/merge.h"
#include "fsort/run_formation.h"
#include "fsort/work_files.h"

namespace fsort {
namespace {

int runPhases(SortState& state, SortParams& params) {
  chooseTmpDir(state, params.quiet == 0);
  if (int rc = setupSort(state, params)) return rc;
  if (int rc = formRuns(state, params)) return rc;
  checkAfterRuns(state);
  if (int rc = mergeAll(state, params)) return rc;
  return finishSort(state);
}

}  // namespace

int16_t sortFile(SortState& state, SortParams& params) {
  int rc = runPhases(state, params);
  if (rc != 0) releaseBuffers(state);
  return static_cast<int16_t>(rc);
}

}  // namespace fsort

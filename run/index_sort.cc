#include "run/index_sort.h"

#include <cstring>

#include "fsort/sort_file.h"
#include "fsort/sort_params.h"
#include "fsort/sort_state.h"
#include "run/index_compare.h"
#include "run/index_file.h"
#include "run/name_index.h"

namespace run {

void sortIndexFile(platform::Console& console) {
  fsort::SortState state(console);
  fsort::SortParams params;
  fsort::initSortParams(params);
  std::strcpy(params.inName, kIndexFileName);
  std::strcpy(params.outName, kSortedIndexName);
  params.compare = compareIndexLines;
  params.unique = 1;
  state.deleteTmp = 1;
  fsort::sortFile(state, params);
}

}  // namespace run

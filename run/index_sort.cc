#include "run/index_sort.h"

#include <cstring>

#include "fsort/sort_file.h"
#include "fsort/sort_params.h"
#include "fsort/sort_state.h"
#include "platform/fatal.h"
#include "run/index_compare.h"
#include "run/index_file.h"
#include "run/name_index.h"

namespace run {
namespace {

// The sort takes its file names in fixed fields; a path that does not fit
// could not be opened anyway.
void setName(char (&field)[fsort::kNameSize], const std::string& path,
             platform::Console& console) {
  if (path.size() >= sizeof field) {
    console.errf("Path too long: %s\n", path.c_str());
    platform::fatal(-1);
  }
  std::memcpy(field, path.c_str(), path.size() + 1);
}

}  // namespace

void sortIndexFile(platform::Console& console, const chart::WorkFolder& work,
                   const std::string& sortFolder) {
  fsort::SortState state(console);
  state.askedTmpDir = sortFolder;
  state.fallbackDir = work.folder;
  fsort::SortParams params;
  fsort::initSortParams(params);
  setName(params.inName, work.path(kIndexFileName), console);
  setName(params.outName, work.path(kSortedIndexName), console);
  params.compare = compareIndexLines;
  params.unique = 1;
  state.deleteTmp = 1;
  fsort::sortFile(state, params);
}

}  // namespace run

#pragma once

#include <string>

#include "chart/work_folder.h"
#include "platform/console.h"

namespace run {

// Sorts the index work file "index.$$$" of the work folder by name into
// "temp2.$$$" there, without repeated lines, with the file sort's defaults
// for everything else. The sort's own work files go to `sortFolder`, or,
// when that does not exist, to the work folder after a warning. The sort
// reports its own errors and ends the run on them.
void sortIndexFile(platform::Console& console, const chart::WorkFolder& work,
                   const std::string& sortFolder);

}  // namespace run

#pragma once

#include "platform/console.h"

namespace run {

// Sorts the index work file "index.$$$" by name into "temp2.$$$" without
// repeated lines, with the file sort's defaults for everything else. The sort
// reports its own errors and ends the run on them.
void sortIndexFile(platform::Console& console);

}  // namespace run

#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_calls.h"

// Where a run keeps its work files and writes its report and index, and the
// file calls it makes them with (the system's, or a test's that fails one).
namespace chart {

struct WorkFolder {
  std::string folder;  // "" is the current folder
  platform::FileCalls* calls = &platform::systemFileCalls();

  // The path of the file `name` in the folder.
  std::string path(std::string_view name) const;
};

// A write, flush or close of one of the run's own files failed: writes
// "Error writing %s\n" with the file's name and "Error = %d  %s\n" with the
// system's reason (EIO when it gave none) to standard error.
void printWriteFailure(platform::Console& console, const char* name, int error);
// The same, and the run ends with status -1.
[[noreturn]] void writeFailure(platform::Console& console, const char* name,
                               int error);

}  // namespace chart

/*
 * Joins file names to the run's folder and reports failed writes; the variant that ends the run
 * prints through the plain one first.
 */
#include "chart/work_folder.h"

#include <cerrno>
#include <cstring>

#include "platform/fatal.h"
#include "platform/files.h"

namespace chart {

std::string WorkFolder::path(std::string_view name) const {
  return platform::joinPath(folder, std::string(name));
}

void printWriteFailure(platform::Console& console, const char* name,
                       int error) {
  // Without a reason from the system, strerror(0) would print a text for success beside the
  // failure.
  if (error == 0) error = EIO;
  console.errf("Error writing %s\n", name);
  console.errf("Error = %d  %s\n", error, std::strerror(error));
}

void writeFailure(platform::Console& console, const char* name, int error) {
  printWriteFailure(console, name, error);
  platform::fatal(-1);
}

}  // namespace chart

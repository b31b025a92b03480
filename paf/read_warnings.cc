/*
 * Puts a read warning into words and provides the one shared sink that discards warnings.
 */
#include "paf/read_warnings.h"

#include <cstring>

#include "paf/file_table.h"

namespace paf {
namespace {

class Ignored : public ReadWarnings {
 public:
  void warn(const ReadWarning&) override {}
};

}  // namespace

std::string ReadWarning::text() const {
  if (kind == Kind::kUnreadableFile) {
    return "cannot read " + path + ": " + std::strerror(error);
  }
  // `file` is used as an index unchecked, so it must be a valid position in kPafFiles.
  return std::string(kPafFiles[file].name) + ": record " +
         std::to_string(record) +
         " lies past the end of the file; read as zeros";
}

ReadWarnings& ignoredWarnings() {
  // Constructed once, on the first call, even when several threads arrive together.
  static Ignored ignored;
  return ignored;
}

}  // namespace paf

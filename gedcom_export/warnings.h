#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

// The warnings of one export, on standard error, each line starting with
// "paf-export: ". A damaged file can give a warning for every record it
// lacks, so those are printed for the first few records of each file and
// then only counted, with one closing line per file.
namespace gedcom_export {

class Warnings {
 public:
  explicit Warnings(platform::Console& console) : console_(console) {}

  void warn(std::string_view text);
  void warnf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // A record of `fileName` that the file does not hold (read as zeros).
  void missingRecord(int file, const char* fileName, unsigned record);
  // The closing lines of the counted warnings.
  void finish();

  int count() const { return count_; }

 private:
  static constexpr int kFiles = 5;
  static constexpr int kShownPerFile = 5;

  platform::Console& console_;
  int count_ = 0;
  unsigned missing_[kFiles] = {};
  const char* missingNames_[kFiles] = {};
};

}  // namespace gedcom_export

#pragma once

#include <string>
#include <string_view>

#include "gedcom_export/exporter.h"

// The GEDCOM file being written. An ordinary file (or a new one) is written
// under a work name beside it and renamed over the target only when all of
// it was written, so a failed export never leaves a partial file that looks
// whole; anything else at the path (a device, a pipe) is written directly.
namespace gedcom_export {

class OutputFile : public TextSink {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with error() set, when the file cannot be created.
  bool open();
  void write(std::string_view text) override;
  // Closes and renames into place; false, with error() set, when anything
  // failed (the work file is then removed).
  bool commit();

  const std::string& error() const { return error_; }

 private:
  void fail(const std::string& what);

  std::string path_;
  std::string workPath_;  // empty when writing the path directly
  int fd_ = -1;
  std::string error_;
};

}  // namespace gedcom_export

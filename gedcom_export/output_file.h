#pragma once

#include <string>
#include <string_view>

#include "gedcom_export/exporter.h"
#include "platform/file_replacement.h"

// The GEDCOM file being written, replaced whole or not at all
// (platform/file_replacement.h): a failed export never leaves a partial
// file that looks whole. Anything at the path that is no ordinary file (a
// device, a pipe) is written directly.
namespace gedcom_export {

class OutputFile : public TextSink {
 public:
  explicit OutputFile(std::string path,
                      platform::FileCalls& calls = platform::systemFileCalls());

  // False, with error() set, when the file cannot be created.
  bool open();
  void write(std::string_view text) override;
  // Puts the file in place; false, with error() set, when anything failed
  // before it was (the work file is then removed). A failed sync of the
  // folder after the rename gives true, with warning() set.
  bool commit();
  // "cannot sync the folder of PATH: <reason>"; empty while all is well.
  const std::string& warning() const { return warning_; }

  // "cannot create|open|write|replace PATH: <reason>"; empty while all is
  // well.
  const std::string& error() const { return error_; }

 private:
  bool failed();

  std::string path_;
  platform::FileReplacement file_;
  std::string error_;
  std::string warning_;
};

}  // namespace gedcom_export

/*
 * Passes text to a file replacement and turns its failed step into a message with the path and the
 * system's reason. write returns nothing, so a failure there comes to light at commit.
 */
#include "gedcom_export/output_file.h"

#include <cstring>

namespace gedcom_export {
namespace {

using Step = platform::FileReplacement::Step;

const char* verbOf(Step step, bool direct) {
  switch (step) {
    case Step::kCreate:
      return direct ? "cannot open " : "cannot create ";
    case Step::kWrite:
    case Step::kSync:
    case Step::kClose:
      return "cannot write ";
    case Step::kRename:
    case Step::kSyncFolder:
      return "cannot replace ";
  }
  return "cannot write ";
}

}  // namespace

// path_ is declared before file_, so it takes its copy before the parameter is moved from.
OutputFile::OutputFile(std::string path, platform::FileCalls& calls)
    : path_(path), file_(std::move(path), calls) {}

bool OutputFile::open() { return file_.open() || failed(); }

void OutputFile::write(std::string_view text) { file_.write(text); }

bool OutputFile::commit() {
  if (!file_.commit()) return failed();
  if (file_.failedStep()) {
    warning_ = "cannot sync the folder of " + path_ + ": " +
               std::strerror(file_.error());
  }
  return true;
}

// The result is false in every case, so open and commit can return it directly; a message already
// set stays.
bool OutputFile::failed() {
  if (error_.empty() && file_.failedStep()) {
    error_ = verbOf(*file_.failedStep(), file_.direct()) + path_ + ": " +
             std::strerror(file_.error());
  }
  return false;
}

}  // namespace gedcom_export

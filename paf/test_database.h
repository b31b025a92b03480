#pragma once

#include <string>

#include "paf/paf_files.h"
#include "paf/paf_writer.h"
#include "platform/console.h"
#include "tests/support/temp_dir.h"

// A PAF database written by a builder into a fresh directory, and a file
// set on that directory.
namespace paf_testing {

class OpenDatabase {
 public:
  explicit OpenDatabase(const paf::PafBuilder& builder)
      : console_(platform::Console::capturing()),
        files_(console_, dir_.path()) {
    builder.write(dir_.path());
  }

  // Opens all five files in order and sets rin_max from indiv2.dat.
  paf::PafFileSet& open() {
    for (int n = 0; n < paf::kPafFileCount; ++n) {
      files_.openPafFile(*files_.pafFileByNumber(n));
    }
    files_.rin_max = files_.pafFileByNumber(paf::kIndividualFile)->rec_count;
    return files_;
  }

  const testing_support::TempDir& dir() const { return dir_; }
  paf::PafFileSet& files() { return files_; }
  platform::Console& console() { return console_; }
  const std::string& out() const { return console_.capturedOut(); }
  const std::string& err() const { return console_.capturedErr(); }

 private:
  testing_support::TempDir dir_;
  platform::Console console_;
  paf::PafFileSet files_;
};

}  // namespace paf_testing

// The import run in-process on damaged texts: every cut of a file.
#include "gedcom_import/import_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gedcom_import/import_fixture.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {
namespace {

using testing_support::TempDir;

// A file cut at any byte is written (what it holds, the cut reported) or
// refused with nothing written; never a crash, never a part of DIR.
TEST(ImportCommand, EveryCutOfAFile) {
  const std::string whole = std::string(kHead) + kFamily;
  TempDir out;
  const std::string input = out.file("in.ged");
  for (size_t size = 0; size <= whole.size(); ++size) {
    SCOPED_TRACE(size);
    testing_support::writeFile(input, whole.substr(0, size));
    Options options;
    options.gedcom = input;
    options.dir = out.file("db");
    options.quiet = true;
    std::string err;
    const int status = runImport(options, err);
    ASSERT_TRUE(status == 0 || status == 1) << err;
    if (status == 1) {
      EXPECT_FALSE(out.exists("db")) << err;
      continue;
    }
    EXPECT_EQ(7u, testing_support::filesIn(out.file("db")).size());
    if (size < whole.size()) {
      EXPECT_NE(std::string::npos,
                out.read("db/import-report.txt").find("cut"));
    }
    std::filesystem::remove_all(out.file("db"));
  }
}

}  // namespace
}  // namespace gedcom_import

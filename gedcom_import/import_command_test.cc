// The import run in-process on damaged texts: every cut of a file.
#include "gedcom_import/import_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gedcom_import/import_fixture.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {
namespace {

using testing_support::TempDir;

// The import as main runs it: the exit status and standard error.
struct Outcome {
  int status;
  std::string err;
};

Outcome run(const Options& options) {
  try {
    return {0, runImport(options)};
  } catch (const platform::FatalError& error) {
    return {error.status, error.message};
  }
}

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
    const Outcome outcome = run(options);
    ASSERT_TRUE(outcome.status == 0 || outcome.status == 1) << outcome.err;
    if (outcome.status == 1) {
      EXPECT_FALSE(out.exists("db")) << outcome.err;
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

namespace gedcom_import {
namespace {

// More name pieces or note records than a PAF file holds: refused, naming
// the limit, with nothing written.
TEST(ImportCommand, FileLimits) {
  std::string pieces = kHead;
  for (int p = 1; p <= 33000; ++p) {
    const std::string n = std::to_string(p);
    pieces += "0 @I" + n + "@ INDI\n1 NAME G" + n + " /S" + n + "/\n";
  }
  const std::string notes = std::string(kHead) + "0 @I1@ INDI\n1 NOTE " +
                            std::string(65536 * 254, 'x') + "\n0 TRLR\n";
  const struct {
    const std::string& text;
    const char* limit;
  } cases[] = {{pieces, "name pieces"}, {notes, "note records"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    TempDir out;
    testing_support::writeFile(out.file("in.ged"), c.text);
    Options options;
    options.gedcom = out.file("in.ged");
    options.dir = out.file("db");
    const Outcome outcome = run(options);
    EXPECT_EQ(1, outcome.status);
    EXPECT_NE(std::string::npos, outcome.err.find(c.limit)) << outcome.err;
    EXPECT_NE(std::string::npos, outcome.err.find("65535")) << outcome.err;
    EXPECT_FALSE(out.exists("db"));
  }
}

}  // namespace
}  // namespace gedcom_import

#include "gedcom_export/output_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/failing_file_calls.h"
#include "tests/support/temp_dir.h"

namespace gedcom_export {
namespace {

TEST(OutputFile, EachFailedStepIsNamedAndTheOldFileStays) {
  // The calls in order: create, write, fsync, close, rename, folder sync.
  const std::pair<int, const char*> cases[] = {
      {1, "cannot create "}, {2, "cannot write "},   {3, "cannot write "},
      {4, "cannot write "},  {5, "cannot replace "},
  };
  for (const auto& [failAt, words] : cases) {
    SCOPED_TRACE(failAt);
    testing_support::TempDir dir;
    dir.write("out.ged", "old GEDCOM");
    testing_support::FailingFileCalls calls(failAt);
    OutputFile file(dir.file("out.ged"), calls);
    const bool done = file.open() && (file.write("0 HEAD\n"), file.commit());
    EXPECT_FALSE(done);
    EXPECT_EQ(std::string(words) + dir.file("out.ged") + ": Input/output error",
              file.error());
    EXPECT_EQ((std::map<std::string, std::string>{{"out.ged", "old GEDCOM"}}),
              dir.files());
  }
}

// After the rename the new file is in place, though not known to be safe on
// the disk: written, with a warning.
TEST(OutputFile, AFolderThatCannotBeSyncedIsAWarning) {
  testing_support::TempDir dir;
  dir.write("out.ged", "old GEDCOM");
  testing_support::FailingFileCalls calls(6);
  OutputFile file(dir.file("out.ged"), calls);
  ASSERT_TRUE(file.open());
  file.write("0 HEAD\n");
  EXPECT_TRUE(file.commit());
  EXPECT_EQ("", file.error());
  EXPECT_EQ("cannot sync the folder of " + dir.file("out.ged") +
                ": Input/output error",
            file.warning());
  EXPECT_EQ("0 HEAD\n", dir.read("out.ged"));
}

}  // namespace
}  // namespace gedcom_export

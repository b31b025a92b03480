/*
 * Drives FileReplacement through open(), write() and commit(), with real file calls or with ones
 * that fail at a chosen call. Where contents matter, the whole folder is compared with a map of
 * names to bytes, so a work file left behind fails the test just as wrong bytes do. The failure
 * test walks through the calls of one replacement by number; the others cover permissions, a
 * replacement dropped without commit, device files and a missing folder.
 */
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <string>

#include "tests/support/failing_file_calls.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using Step = FileReplacement::Step;
using testing_support::FailingFileCalls;

// Replaces `name` in `dir` with three writes; gives the outcome.
bool replaceWithNewBytes(const testing_support::TempDir& dir,
                         const std::string& name, FileCalls& calls) {
  FileReplacement file(dir.file(name), calls);
  // The chain stops at the first step that returns false, so commit() is reached only when the
  // open and the three writes succeeded.
  return file.open() && file.write("new ") && file.write("bytes ") &&
         file.write("here") && file.commit();
}

TEST(FileReplacement, ReplacesTheFileWhole) {
  testing_support::TempDir dir;
  dir.write("target", "old contents");
  ASSERT_TRUE(replaceWithNewBytes(dir, "target", systemFileCalls()));
  EXPECT_EQ((std::map<std::string, std::string>{{"target", "new bytes here"}}),
            dir.files());
}

TEST(FileReplacement, AFailureAtEveryStepLeavesTheOldFile) {
  // The calls in order: create, three writes, fsync, close, rename, and the
  // sync of the folder.
  const std::pair<int, Step> steps[] = {
      {1, Step::kCreate}, {2, Step::kWrite},      {3, Step::kWrite},
      {4, Step::kWrite},  {5, Step::kSync},       {6, Step::kClose},
      {7, Step::kRename}, {8, Step::kSyncFolder},
  };
  for (const auto& [failAt, step] : steps) {
    SCOPED_TRACE(failAt);
    testing_support::TempDir dir;
    dir.write("target", "old contents");
    FailingFileCalls calls(failAt);
    FileReplacement file(dir.file("target"), calls);
    const bool done = file.open() && file.write("new ") &&
                      file.write("bytes ") && file.write("here") &&
                      file.commit();
    // Only a failed sync of the folder comes after the rename: the file is
    // replaced, and the failure is there for a warning.
    EXPECT_EQ(step == Step::kSyncFolder, done);
    ASSERT_TRUE(file.failedStep().has_value());
    // For failAt 3 the second write is the one to fail, so the step must be kWrite and the old
    // contents must remain.
    EXPECT_EQ(step, *file.failedStep());
    EXPECT_EQ(EIO, file.error());
    EXPECT_EQ("", file.workPath());
    const std::string kept =
        step == Step::kSyncFolder ? "new bytes here" : "old contents";
    // `file` is still alive here, so this checks the clean-up done by the failing step itself and
    // not the one in the destructor.
    EXPECT_EQ((std::map<std::string, std::string>{{"target", kept}}),
              dir.files());
  }
  testing_support::TempDir dir;
  // Call 9 is one past the last step, so nothing fails and the count is that of a full
  // replacement. A new file call in FileReplacement makes this check fail until the table gets a
  // row for it.
  FailingFileCalls none(9);
  EXPECT_TRUE(replaceWithNewBytes(dir, "target", none));
  EXPECT_EQ(8, none.calls());  // the table above has every call
}

TEST(FileReplacement, ANewFileGetsTheUsualPermissions) {
  testing_support::TempDir dir;
  // The umask belongs to the whole process and differs between users; a fixed 022 makes the
  // expected mode certain: 0666 without 022 is 0644.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(replaceWithNewBytes(dir, "new", systemFileCalls()));
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(0, ::stat(dir.file("new").c_str(), &info));
  EXPECT_EQ(0644u, info.st_mode & 0777);
}

TEST(FileReplacement, ADroppedReplacementRemovesItsWorkFile) {
  testing_support::TempDir dir;
  dir.write("target", "old contents");
  {
    // This block ends without a commit, so the destructor has run before the folder is looked at
    // below.
    FileReplacement file(dir.file("target"));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("half"));
    // Cutting off the folder's path and one "/" leaves the bare name, which works only because the
    // work file lies in the same folder as its target.
    EXPECT_TRUE(dir.exists(file.workPath().substr(dir.path().size() + 1)));
  }
  EXPECT_EQ((std::map<std::string, std::string>{{"target", "old contents"}}),
            dir.files());
}

TEST(FileReplacement, WhatIsNoOrdinaryFileIsWrittenDirectly) {
  FileReplacement sink("/dev/null");
  ASSERT_TRUE(sink.open());
  EXPECT_TRUE(sink.direct());
  EXPECT_EQ("", sink.workPath());
  EXPECT_TRUE(sink.write("bytes"));
  EXPECT_TRUE(sink.commit());

  // Linux's /dev/full fails each write with ENOSPC. Five bytes are enough to see it, so a direct
  // write must report its error at once and not at commit.
  FileReplacement full("/dev/full");
  ASSERT_TRUE(full.open());
  EXPECT_FALSE(full.write("bytes"));
  EXPECT_EQ(Step::kWrite, full.failedStep());
  EXPECT_EQ(ENOSPC, full.error());
  EXPECT_FALSE(full.commit());
}

TEST(FileReplacement, AFolderThatDoesNotExistFailsToCreate) {
  testing_support::TempDir dir;
  FileReplacement file(dir.file("no/such/file"));
  EXPECT_FALSE(file.open());
  EXPECT_EQ(Step::kCreate, file.failedStep());
  EXPECT_EQ(ENOENT, file.error());
  EXPECT_FALSE(file.write("x"));
  EXPECT_FALSE(file.commit());
}

}  // namespace
}  // namespace platform

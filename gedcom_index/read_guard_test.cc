// A file cut short while it is mapped: under a guard, its lost pages read
// as zeros and the guard tells it; elsewhere the fault still ends the
// process.
#include "gedcom_index/read_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace gedcom_index {
namespace {

constexpr std::size_t kBytes = 1 << 20;

// A file of kBytes mapped, then cut to 100 bytes by "another program".
MappedFile mappedThenCut(testing_support::TempDir& dir) {
  dir.write("cut.ged", std::string(kBytes, 'x'));
  MappedFile file;
  EXPECT_TRUE(file.open(dir.file("cut.ged")));
  EXPECT_EQ(0, ::truncate(dir.file("cut.ged").c_str(), 100));
  return file;
}

TEST(ReadGuard, APageCutFromTheFileReadsAsZeros) {
  testing_support::TempDir dir;
  const MappedFile file = mappedThenCut(dir);
  const ReadGuard guard(file);
  EXPECT_FALSE(guard.faulted());
  EXPECT_EQ('x', file.bytes()[10]);
  EXPECT_EQ('\0', file.bytes()[kBytes / 2]);
  EXPECT_EQ('\0', file.bytes()[kBytes - 1]);
  EXPECT_TRUE(guard.faulted());
  EXPECT_FALSE(file.unchanged());
  // Each guard tells of its own file alone.
  testing_support::TempDir other;
  other.write("whole.ged", "0 HEAD\n");
  MappedFile whole;
  ASSERT_TRUE(whole.open(other.file("whole.ged")));
  const ReadGuard wholeGuard(whole);
  EXPECT_EQ('0', whole.bytes()[0]);
  EXPECT_FALSE(wholeGuard.faulted());
}

TEST(ReadGuardDeathTest, AFaultWithoutAGuardStillEndsTheProcess) {
  testing_support::TempDir dir;
  const MappedFile file = mappedThenCut(dir);
  { const ReadGuard gone(file); }
  EXPECT_DEATH(
      {
        volatile char c = file.bytes()[kBytes / 2];
        (void)c;
      },
      "");
}

}  // namespace
}  // namespace gedcom_index

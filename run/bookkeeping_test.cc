/*
 * Tests the two work files from both sides: what the class reads back, and the raw bytes on disk.
 * Later tests remove, cut or replace the files and check which failures end the run and which are
 * only reported. Calls expected to end the run go through fatalStatus, which turns the thrown
 * FatalError into a status to compare, while the capturing console shows the exact messages.
 */
#include "run/bookkeeping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/fatal.h"
#include "tests/support/temp_dir.h"

namespace run {
namespace {

using chart::ChartSlot;
using chart::ContinuationEntry;
using testing_support::TempDir;

// Differs from the -1 the tests expect, so a call that wrongly returns fails the comparison.
constexpr int kNoThrow = 999;

// The status of the FatalError that `f` throws, or kNoThrow.
int fatalStatus(const std::function<void()>& f) {
  // Only FatalError becomes a status; any other exception passes through to the test.
  try {
    f();
  } catch (const platform::FatalError& e) {
    return e.status;
  }
  return kNoThrow;
}

// GoogleTest builds a new fixture for each test, so no work file carries over from one to the
// next. dir_ must stay declared before work_, whose initializer reads its path.
class BookkeepingTest : public ::testing::Test {
 protected:
  TempDir dir_;
  platform::Console console_ = platform::Console::capturing();
  const chart::WorkFolder work_{dir_.path()};

  // Reads the file without going through Bookkeeping, so a layout error that encoding and decoding
  // share would still show.
  std::string rinBytes() const { return dir_.read("rin_file.$$$"); }
  std::string contBytes() const { return dir_.read("contfile.$$$"); }
};

bool isZero(const ChartSlot& s) {
  return s.chartNo == 0 && s.position == 0 && s.placed == 0;
}

TEST_F(BookkeepingTest, NewRinMapReadsZeroForEveryRin) {
  // 65535 is the largest RIN limit; rin_max + 1 held in 16 bits would wrap to 0 and give an empty
  // map.
  for (uint16_t rin_max : {uint16_t{10}, uint16_t{65535}}) {
    SCOPED_TRACE(rin_max);
    Bookkeeping books(console_, rin_max, work_);
    books.createRinFile();
    EXPECT_EQ(std::string(4 * (size_t{rin_max} + 1), '\0'), rinBytes());
    for (uint32_t rin : {0u, 1u, rin_max - 1u, uint32_t{rin_max}}) {
      // Starts nonzero, so the zero check passes only if the read overwrites all three fields.
      ChartSlot slot{7, 7, 7};
      ASSERT_EQ(1, books.readChartSlot(slot, static_cast<uint16_t>(rin)));
      EXPECT_TRUE(isZero(slot)) << rin;
    }
  }
  EXPECT_EQ("", console_.capturedAll());
}

TEST_F(BookkeepingTest, SlotIsStoredLittleEndianAtFourTimesRin) {
  Bookkeeping books(console_, 10, work_);
  books.createRinFile();
  ASSERT_EQ(1, books.writeChartSlot(ChartSlot{258, 3, 1}, 5));
  // 11 entries of 4 bytes make 44, and RIN 5 starts at byte 20. The two bytes of 258 differ, so a
  // swapped byte order would be noticed.
  std::string expected(44, '\0');
  expected.replace(20, 4, "\x02\x01\x03\x01");
  EXPECT_EQ(expected, rinBytes());

  ChartSlot slot;
  ASSERT_EQ(1, books.readChartSlot(slot, 5));
  EXPECT_EQ(258, slot.chartNo);
  EXPECT_EQ(3, slot.position);
  EXPECT_EQ(1, slot.placed);
  // The neighbours 4 and 6 and both ends of the map must be untouched by the write to 5.
  for (uint16_t other : {0, 4, 6, 10}) {
    ASSERT_EQ(1, books.readChartSlot(slot, other));
    EXPECT_TRUE(isZero(slot)) << other;
  }

  ASSERT_EQ(1, books.writeChartSlot(ChartSlot{-2, 14, 1}, 5));
  // The length is given because "\xFE\xFF" is the signed -2 in two's complement and the bytes are
  // compared as a block, not as text.
  EXPECT_EQ(std::string("\xFE\xFF\x0E\x01", 4), rinBytes().substr(20, 4));
  ASSERT_EQ(1, books.readChartSlot(slot, 5));
  EXPECT_EQ(-2, slot.chartNo);
  EXPECT_EQ(14, slot.position);
}

TEST_F(BookkeepingTest, HighRinsHaveEntriesOfTheirOwn) {
  Bookkeeping books(console_, 20000, work_);
  books.createRinFile();
  // 4 * 16384 is 65536, the first offset that does not fit in 16 bits. Cut to 16 bits, these two
  // writes would land on RINs 0 and 1, which are checked below.
  ASSERT_EQ(1, books.writeChartSlot(ChartSlot{9, 1, 1}, 16384));
  ASSERT_EQ(1, books.writeChartSlot(ChartSlot{10, 2, 1}, 16385));
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  EXPECT_EQ(std::string("\x09\x00\x01\x01\x0A\x00\x02\x01", 8),
            rinBytes().substr(4 * 16384, 8));
  ChartSlot slot;
  for (uint16_t low : {0, 1}) {
    ASSERT_EQ(1, books.readChartSlot(slot, low));
    EXPECT_TRUE(isZero(slot)) << low;
  }
  ASSERT_EQ(1, books.readChartSlot(slot, 16385));
  EXPECT_EQ(10, slot.chartNo);
}

TEST_F(BookkeepingTest, EntriesPastTheEndReadZeroAndWritesExtend) {
  Bookkeeping books(console_, 3, work_);
  books.createRinFile();
  ChartSlot slot{5, 5, 5};
  // The map holds only 16 bytes, while this entry would start at byte 262140.
  ASSERT_EQ(1, books.readChartSlot(slot, 65535));
  EXPECT_TRUE(isZero(slot));

  ASSERT_EQ(1, books.writeChartSlot(ChartSlot{1, 0, 1}, 100));
  // Entry 100 starts at byte 400 and ends at 404; entry 50, read next, lies in the gap the write
  // left.
  EXPECT_EQ(404u, rinBytes().size());
  ASSERT_EQ(1, books.readChartSlot(slot, 50));
  EXPECT_TRUE(isZero(slot));
  ASSERT_EQ(1, books.readChartSlot(slot, 100));
  EXPECT_EQ(1, slot.chartNo);
}

TEST_F(BookkeepingTest, MissingRinMapEndsTheRun) {
  // createRinFile is left out on purpose, so there is no map to open.
  Bookkeeping books(console_, 3, work_);
  ChartSlot slot;
  EXPECT_EQ(-1, fatalStatus([&] { books.readChartSlot(slot, 1); }));
  EXPECT_EQ(-1, fatalStatus([&] { books.writeChartSlot(slot, 1); }));
  EXPECT_EQ(
      "Unable to open tmp file rin_file.$$$\n"
      "Unable to open tmp file rin_file.$$$\n",
      console_.capturedOut());
  EXPECT_EQ("", console_.capturedErr());
  // The failed write must not have created the map, which would then lack its zero entries.
  EXPECT_FALSE(dir_.exists("rin_file.$$$"));
}

TEST_F(BookkeepingTest, CreationFailuresEndTheRun) {
  // A directory cannot be opened for writing, whatever the user's permissions, so both creations
  // fail at the open.
  ASSERT_EQ(0, ::mkdir(dir_.file("rin_file.$$$").c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(dir_.file("contfile.$$$").c_str(), 0755));
  Bookkeeping books(console_, 3, work_);
  EXPECT_EQ(-1, fatalStatus([&] { books.createContFile(); }));
  EXPECT_EQ(-1, fatalStatus([&] { books.createRinFile(); }));
  EXPECT_EQ(
      "Unable to open tmp file contfile.$$$\n"
      "Unable to add to tmp file rin_file.$$$\n",
      console_.capturedOut());
}

TEST_F(BookkeepingTest, UnwritableDirectoryEndsTheRun) {
  ASSERT_EQ(0, ::chmod(dir_.path().c_str(), 0555));
  if (::access(".", W_OK) == 0) GTEST_SKIP() << "permissions not enforced";
  Bookkeeping books(console_, 3, work_);
  EXPECT_EQ(-1, fatalStatus([&] { books.createRinFile(); }));
  EXPECT_EQ("Unable to add to tmp file rin_file.$$$\n", console_.capturedOut());
}

TEST_F(BookkeepingTest, RemovedDirectoryEndsTheRun) {
  // The folder goes before the object is built: construction must succeed, and the failure must
  // appear only when a file is created.
  ASSERT_EQ(0, ::rmdir(dir_.path().c_str()));
  Bookkeeping books(console_, 3, work_);
  EXPECT_EQ(-1, fatalStatus([&] { books.createContFile(); }));
  EXPECT_EQ(-1, fatalStatus([&] { books.createRinFile(); }));
  EXPECT_EQ(
      "Unable to open tmp file contfile.$$$\n"
      "Unable to add to tmp file rin_file.$$$\n",
      console_.capturedOut());
}

TEST_F(BookkeepingTest, UnreadableSlotIsReportedAndTheRunGoesOn) {
  // A directory opens for reading but yields no bytes.
  ASSERT_EQ(0, ::mkdir(dir_.file("rin_file.$$$").c_str(), 0755));
  Bookkeeping books(console_, 3, work_);
  ChartSlot slot;
  // The read itself fails here, which gives 0 instead of ending the run. 40000 also shows that the
  // RIN is printed unsigned; as a signed 16-bit number it would be -25536.
  EXPECT_EQ(0, books.readChartSlot(slot, 40000));
  EXPECT_EQ("Seek error on rin_file.$$$, rin # 40000\n",
            console_.capturedOut());
}

TEST_F(BookkeepingTest, BothFilesAreDeleted) {
  Bookkeeping books(console_, 3, work_);
  books.createRinFile();
  books.createContFile();
  books.deleteContFile();
  books.deleteRinFile();
  books.deleteRinFile();  // a second delete is harmless
  EXPECT_TRUE(dir_.files().empty());
}

// Derives spouseRin as rin + 1 and fixes the last three fields at 9, 1 and 5, so a test can tell
// the fields apart after reading.
ContinuationEntry entry(uint16_t rin, int16_t chartNo) {
  return ContinuationEntry{rin, static_cast<uint16_t>(rin + 1), chartNo, 9, 1,
                           5};
}

TEST_F(BookkeepingTest, QueueReadsInAppendOrder) {
  Bookkeeping books(console_, 3, work_);
  books.createContFile();
  EXPECT_EQ("", contBytes());
  EXPECT_EQ(0, books.contEntryCount());

  // Index 0 of an empty queue is answered from the count alone.
  ASSERT_EQ(0, ::unlink(dir_.file("contfile.$$$").c_str()));
  ContinuationEntry got;
  EXPECT_EQ(0, books.readContEntry(got, 0));
  books.createContFile();

  // 40000 is 0x9C40, stored as 40 9C, and -3 is stored as FD FF; the first needs an unsigned field
  // and the second a signed one.
  books.appendContEntry(ContinuationEntry{40000, 2, -3, 9, 1, 5});
  books.appendContEntry(entry(7, 3));
  books.appendContEntry(entry(8, 4));
  EXPECT_EQ(3, books.contEntryCount());
  EXPECT_EQ(std::string("\x40\x9C\x02\x00\xFD\xFF\x09\x00\x01\x00\x05\x00", 12),
            contBytes().substr(0, 12));
  EXPECT_EQ(36u, contBytes().size());

  ASSERT_EQ(1, books.readContEntry(got, 0));
  EXPECT_EQ(40000, got.rin);
  EXPECT_EQ(-3, got.chartNo);
  ASSERT_EQ(1, books.readContEntry(got, 2));
  EXPECT_EQ(8, got.rin);
  EXPECT_EQ(9, got.spouseRin);
  EXPECT_EQ(4, got.chartNo);
  EXPECT_EQ(9, got.position);
  EXPECT_EQ(1, got.fromChart);
  EXPECT_EQ(5, got.generation);
  // Index 3 equals the count, one past the last entry, and must be refused just like -1.
  EXPECT_EQ(0, books.readContEntry(got, 3));
  EXPECT_EQ(0, books.readContEntry(got, -1));

  // Creating the queue again must drop both the bytes and the count.
  books.createContFile();
  EXPECT_EQ(0, books.contEntryCount());
  EXPECT_EQ("", contBytes());
  EXPECT_EQ("", console_.capturedAll());
}

TEST_F(BookkeepingTest, QueueOffsetsBeyond16Bits) {
  Bookkeeping books(console_, 3, work_);
  books.createContFile();
  // Entry 5461 starts at byte 65532 and runs across the 16-bit limit of 65536; entry 5462, at
  // 65544, is the first wholly beyond it. 5470 entries leave a few more after that.
  constexpr int kCount = 5470;
  for (int i = 0; i < kCount; ++i) {
    books.appendContEntry(
        entry(static_cast<uint16_t>(i), static_cast<int16_t>(i)));
  }
  EXPECT_EQ(kCount, books.contEntryCount());
  EXPECT_EQ(12u * kCount, contBytes().size());
  ContinuationEntry got;
  for (int i : {0, 5461, 5462, 5463, kCount - 1}) {
    ASSERT_EQ(1, books.readContEntry(got, i));
    // Each entry carries its own index as rin, so a wrapped offset would return a different
    // number.
    EXPECT_EQ(i, got.rin);
    EXPECT_EQ(i, got.chartNo);
  }
}

TEST_F(BookkeepingTest, VanishedQueueEndsTheRun) {
  Bookkeeping books(console_, 3, work_);
  books.createContFile();
  books.appendContEntry(entry(7, 3));
  ASSERT_EQ(0, ::unlink(dir_.file("contfile.$$$").c_str()));
  ContinuationEntry got;
  // The count is still 1, so index 0 passes the range check and the missing file is what ends the
  // run.
  EXPECT_EQ(-1, fatalStatus([&] { books.readContEntry(got, 0); }));
  EXPECT_EQ("Unable read chart continuation file contfile.$$$\n",
            console_.capturedOut());
  EXPECT_EQ("", console_.capturedErr());

  // Appending does not make a fresh queue whose entries would not match.
  EXPECT_EQ(-1, fatalStatus([&] { books.appendContEntry(entry(8, 4)); }));
  EXPECT_FALSE(dir_.exists("contfile.$$$"));
  EXPECT_EQ(
      "Unable read chart continuation file contfile.$$$\n"
      "Unable to add to tmp file contfile.$$$\n",
      console_.capturedOut());
}

TEST_F(BookkeepingTest, CutQueueEndsTheRun) {
  Bookkeeping books(console_, 3, work_);
  books.createContFile();
  books.appendContEntry(entry(7, 3));
  books.appendContEntry(entry(8, 4));
  // 20 bytes keep entry 0 whole and 8 of the 12 bytes of entry 1. The partial entry must be fatal,
  // unlike a short read of the RIN map.
  ASSERT_EQ(0, ::truncate(dir_.file("contfile.$$$").c_str(), 20));
  ContinuationEntry got;
  ASSERT_EQ(1, books.readContEntry(got, 0));
  EXPECT_EQ(-1, fatalStatus([&] { books.readContEntry(got, 1); }));
  EXPECT_EQ("Unable read chart continuation file contfile.$$$\n",
            console_.capturedOut());
}

}  // namespace
}  // namespace run

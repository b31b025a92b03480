// Failures of the sort: allocation, opens, writes, guard bytes, in their
// reported and their quiet forms.
#include <gtest/gtest.h>

#include <cerrno>

#include "fsort/heap_dump.h"
#include "fsort/run_formation.h"
#include "fsort/sort_test_fixture.h"
#include "fsort/work_files.h"

namespace fsort {
namespace {

constexpr const char* kNoMemory = "Error = 12  Cannot allocate memory\n";

// The pointer array is tried from 10000 lines down to 201. The last try needs 4 * 201 + 2 + 1 =
// 807 bytes, more than the near heap's 800. It is the first buffer asked for, so the dump shows
// both heaps untouched.
TEST_F(SortTest, PointerArrayThatCannotBeHadPrintsHeapReportAndEnds) {
  writeInput({"a"});
  sort({800, 4096});
  ASSERT_EQ(-1, fatalStatus_);
  EXPECT_EQ(255, platform::exitStatus(*fatalStatus_));
  EXPECT_EQ(std::string("Unable to allocate pointer buf for 806 bytes, 201 "
                        "lines\n") +
                kNoMemory +
                "Heap dump from fsort line 973\n"
                "Near heap 800\n"
                "OK - empty heap\n",
            console_.capturedAll());
}

struct StringBufferCase {
  size_t farHeap;  // bytes
  int buffers;
  uint16_t firstSize;
};

// Two read buffers of 135 bytes come first; each string buffer asks for its
// size + 136 bytes.
constexpr StringBufferCase kStringBuffers[] = {
    {1024 * 1024, 10, 65267},
    {270 + 3 * 65403 + 1000, 3, 65267},
    {270 + 40000, 1, 39807},  // shrunk by 134 bytes a step
};

// The two read buffers take 270 bytes. A full string buffer has 65535 - 2 * 134 = 65267 usable
// bytes and asks for 65403, so 1 MiB reaches the limit of ten buffers with room to spare. With
// 40000 bytes left, 190 steps bring the size to 39807, whose 39943 bytes are the first request to
// fit.
TEST_F(SortTest, StringBuffersShrinkAndStopWhenTheHeapIsShort) {
  for (const auto& c : kStringBuffers) {
    SCOPED_TRACE(c.farHeap);
    state_.reset();
    SortState& s = state({65536, c.farHeap});
    ASSERT_EQ(0, setupSort(s, params_));
    EXPECT_EQ(c.buffers, s.nStrBufs);
    EXPECT_EQ(c.firstSize, s.strBufSize[0]);
    EXPECT_EQ(10000, s.maxLines);
    EXPECT_EQ(kGuard, s.strBufs[0].data()[c.firstSize]);
    EXPECT_EQ(0, finishSort(s));
    EXPECT_EQ("", console_.capturedAll());
  }
}

// The far heap runs out at three points: 100 bytes cannot hold one 135-byte read buffer, 200 hold
// one but not two, and 30000 behind both are too few for a string buffer. The last size tried
// there is 31901, which needs 32037 bytes.
TEST_F(SortTest, AllocationFailuresReportWhatFailed) {
  struct Case {
    size_t farHeap;
    std::string message;
  };
  const Case cases[] = {
      {100, "Unable to allocate readBuf1 of 134 bytes"},
      {200, "Unable to allocate readBuf2 of 134 bytes"},
      {270 + 30000, "Unable to allocate string buf of 31901 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    platform::Console console = platform::Console::capturing();
    SortState s(console, {65536, c.farHeap});
    EXPECT_THROW(setupSort(s, params_), platform::FatalError);
    EXPECT_EQ(c.message + kNoMemory, console.capturedAll());
  }
}

// The failures come at different depths: the line length is checked before the first allocation,
// while the output is opened after the runs are written, with the buffers still held.
TEST_F(SortTest, QuietReturnsTheErrorNumberSilentlyAndReleasesBuffers) {
  struct Case {
    const char* what;
    HeapCapacities caps;
    std::string inName;
    std::string outName;
    uint16_t maxRecLen;
    int expected;
  };
  const Case cases[] = {
      {"pointer array", {800, 4096}, "in.txt", "out.txt", 0, ENOMEM},
      {"string buffer", {65536, 30000}, "in.txt", "out.txt", 0, ENOMEM},
      {"input", {}, "missing.txt", "out.txt", 0, ENOENT},
      {"output", {}, "in.txt", "no/such/out.txt", 0, ENOENT},
      {"line length", {}, "in.txt", "out.txt", 1025, EINVAL},
  };
  writeInput({"b", "a"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    state_.reset();
    // A sort stores its defaults into the block, so it is set up anew for each case.
    initSortParams(params_);
    params_.quiet = 1;
    params_.maxRecLen = c.maxRecLen;
    setName(params_.inName, dir_.file(c.inName));
    setName(params_.outName, dir_.file(c.outName));
    EXPECT_EQ(c.expected, sort(c.caps));
    EXPECT_FALSE(fatalStatus_);
    EXPECT_EQ("", console_.capturedAll());
    // The largest free block equals the whole capacity only when the blocks are back and joined
    // into one.
    EXPECT_EQ(c.caps.farHeap, state().farHeap.largestFree());
    EXPECT_EQ(c.caps.nearHeap, state().nearHeap.largestFree());
  }
}

TEST_F(SortTest, FailedOpensAreReportedAndEnd) {
  setName(params_.inName, dir_.file("missing.txt"));
  sort();
  EXPECT_EQ(-1, fatalStatus_);
  EXPECT_EQ("Unable to open " + dir_.file("missing.txt") +
                "\nError = 2  No such file or directory\n",
            console_.capturedErr());
}

TEST_F(SortTest, LineLengthAboveTheWorkAreaIsRefused) {
  writeInput({"a"});
  params_.maxRecLen = 1025;
  sort();
  EXPECT_EQ(-1, fatalStatus_);
  EXPECT_EQ("maxRecLen 1025 too large for line input\n",
            console_.capturedErr());
}

// A length of 1 is not replaced by the default, as 0 would be, so it reaches the check and falls
// below the minimum of 2.
TEST_F(SortTest, LineLengthWithoutRoomForACharacterIsRefused) {
  writeInput({"a"});  // would otherwise read as no record at all
  params_.maxRecLen = 1;
  sort();
  EXPECT_EQ(-1, fatalStatus_);
  EXPECT_EQ("maxRecLen 1 too small for line input\n", console_.capturedErr());
}

// On Linux /dev/full opens normally and refuses the data with ENOSPC, so the failure shows when
// the output is closed, not when it is opened.
TEST_F(SortTest, FailedWriteOfTheOutputIsNoSuccess) {
  writeInput({"b", "a"});
  setName(params_.outName, "/dev/full");
  sort();
  EXPECT_EQ(-1, fatalStatus_);
  EXPECT_EQ("Error writing /dev/full\nError = 28  No space left on device\n",
            console_.capturedErr());
  params_.quiet = 1;
  EXPECT_EQ(ENOSPC, sort());
}

// finishSort checks and frees the buffers one by one, so 0 to 2 are gone when buffer 3 fails. It
// is called directly here, hence the local catch.
TEST_F(SortTest, DamagedStringBufferGuardEndsTheSort) {
  SortState& s = state();
  ASSERT_EQ(0, setupSort(s, params_));
  s.strBufs[3].data()[s.strBufSize[3]] = 'X';
  try {
    finishSort(s);
    FAIL() << "no fatal end";
  } catch (const platform::FatalError& e) {
    EXPECT_EQ(-1, e.status);
  }
  EXPECT_EQ("failed sanity test 4 in buf 3\n", console_.capturedErr());
}

// Both checks see the same damaged byte, test 1 after the runs and test 3 at the end, yet the
// result stays 0.
TEST_F(SortTest, DamagedPointerGuardIsOnlyReported) {
  SortState& s = state();
  ASSERT_EQ(0, setupSort(s, params_));
  // With 10000 lines the slots fill bytes 0 to 39999 and the guard sits at 40001.
  s.strPtrs.data()[s.ptrBufSize - 1] = 0;
  checkAfterRuns(s);
  EXPECT_EQ(0, finishSort(s));
  EXPECT_EQ("failed sanity test 1\nfailed sanity test 3\n",
            console_.capturedErr());
}

// A reader with a stray write: while it reads into string buffer 1 it
// damages the guard byte behind that buffer.
SortState* gStrayState = nullptr;

uint16_t strayReader(platform::FileReader& in, char* dest, uint16_t maxRecLen) {
  const SortState& s = *gStrayState;
  // Reads into readBuf1 and readBuf2 during the merges fall outside this range.
  if (s.nStrBufs > 1 && dest >= s.strBufs[1].data() &&
      dest < s.strBufs[1].data() + s.strBufSize[1]) {
    s.strBufs[1].data()[s.strBufSize[1]] = 'X';
  }
  return defReadLine(in, dest, maxRecLen);
}

// 3000 records of at least 100 bytes overflow the 65267 bytes of buffer 0, so buffer 1 is used.
// Its guard is not looked at until finishSort, after the final copy, so the output is complete
// although the sort ends fatally.
TEST_F(SortTest, StrayWriteIntoAGuardEndsTheSortAfterItsOutput) {
  std::vector<std::string> lines(3000, std::string(100, 'r'));
  writeInput(lines);
  params_.readRec = strayReader;
  gStrayState = &state();
  sort();
  EXPECT_EQ(-1, fatalStatus_);
  EXPECT_EQ("failed sanity test 4 in buf 1\n", console_.capturedErr());
  EXPECT_EQ(joinLines(lines, "\r\n"), output());
}

// The blocks lie back to back: 0x1000 bytes at 0, 0x10000 at 0x1000 and 16 at 0x11000, printed as
// 0001:1000. The freed one stays a separate entry because both neighbours are in use.
TEST(HeapDump, ListsBlocksThenTheVerdict) {
  platform::Console console = platform::Console::capturing();
  SortState state(console, {1000, 0x30000});
  platform::HeapBlock near = state.nearHeap.allocate(300);
  platform::HeapBlock used = state.farHeap.allocate(4096);
  platform::HeapBlock freed = state.farHeap.allocate(0x10000);
  platform::HeapBlock last = state.farHeap.allocate(16);
  freed.reset();
  heapDump(state, "fsort", 973);
  EXPECT_EQ(
      "Heap dump from fsort line 973\n"
      "Near heap 700\n"
      "  USED block at 0000:0000 of size 0X1000\n"
      "  FREE block at 0000:1000 of size 0X10000\n"
      "  USED block at 0001:1000 of size 0X0010\n"
      "OK - end of heap\n",
      console.capturedOut());
}

TEST(HeapDump, VerdictForEveryWalkStatus) {
  const std::pair<int, const char*> verdicts[] = {
      {-1, "OK - empty heap\n"},
      {-5, "OK - end of heap\n"},
      {-6, "ERROR - bad pointer to heap\n"},
      {-3, "Error - bad start of heap\n"},
      {-4, "ERROR - bad node in heap\n"},
      {-7, "ERROR - Unknown error type -7\n"},
  };
  for (const auto& [status, text] : verdicts) {
    EXPECT_EQ(text, heapWalkVerdict(status));
  }
}

}  // namespace
}  // namespace fsort

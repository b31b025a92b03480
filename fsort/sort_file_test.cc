/*
 * Runs whole sorts through the fixture and compares the output with std::stable_sort or fixed
 * text, and in places the work files and console text too. Small heaps steer the number of runs:
 * kNearFor201Lines gives runs of 200 records, kFarForOneBuffer makes string room the limit. Tests
 * that read work files after a sort clear deleteTmp first, on the same state the sort then uses.
 */
#include "fsort/sort_file.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <random>

#include "fsort/run_formation.h"
#include "fsort/sort_test_fixture.h"
#include "fsort/work_files.h"

namespace fsort {
namespace {

// Lines of 0 to `longest` characters, about one in twenty an exact repeat of
// an earlier line.
std::vector<std::string> makeLines(size_t count, size_t longest,
                                   unsigned seed) {
  // std::mt19937 yields a fixed sequence for a seed, so a failing case can be repeated.
  std::mt19937 rng(seed);
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    if (!lines.empty() && rng() % 20 == 0) {
      lines.push_back(lines[rng() % lines.size()]);
      continue;
    }
    std::string line(rng() % (longest + 1), ' ');
    // Codes 32 to 126, so no line end or control character gets into a line.
    for (char& c : line) c = static_cast<char>(' ' + rng() % 95);
    lines.push_back(line);
  }
  return lines;
}

// std::string compares bytes as unsigned. Equal strings look alike, so the order of ties leaves no
// trace in the expected output.
std::vector<std::string> sorted(std::vector<std::string> lines, bool unique) {
  std::stable_sort(lines.begin(), lines.end());
  if (unique) lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

struct SizeCase {
  size_t records;
  size_t longest;
  HeapCapacities caps;
  bool unique;
};

// The counts 199, 200 and 201 lie around the limit of one 200-record run.
const SizeCase kSizes[] = {
    {1, 10, {}, false},
    {2, 10, {}, true},
    {199, 20, {kNearFor201Lines}, false},
    {200, 20, {kNearFor201Lines}, false},  // exactly one full run
    {201, 20, {kNearFor201Lines}, true},
    {3001, 30, {kNearFor201Lines}, false},         // 16 runs, many merge levels
    {20000, 60, {65536, kFarForOneBuffer}, true},  // runs end on string room
    {30000, 130, {}, false},
};

TEST_F(SortTest, OutputEqualsStableSortForManySizesAndHeaps) {
  for (const auto& c : kSizes) {
    SCOPED_TRACE(c.records);
    state_.reset();
    auto lines = makeLines(c.records, c.longest, c.records);
    writeInput(lines);
    params_.unique = c.unique;
    ASSERT_EQ(0, sort(c.caps));
    EXPECT_EQ(joinLines(sorted(lines, c.unique), "\r\n"), output());
    EXPECT_TRUE(workFileNames().empty());
  }
}

TEST_F(SortTest, FewerStringBuffersGiveMoreRuns) {
  auto lines = makeLines(4000, 60, 7);  // about 130 KB
  writeInput(lines);
  SortState& s = state({65536, kFarForOneBuffer});
  s.deleteTmp = 0;
  ASSERT_EQ(0, sort());
  EXPECT_EQ(joinLines(sorted(lines, false), "\r\n"), output());
  // Three runs need two merges, which makes 3 + 2 = 5 kept files.
  EXPECT_GE(workFileNames().size(), 5u);  // at least three runs
}

// Counts the records of a work file written in text mode.
size_t lineCount(const std::string& bytes) {
  return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// With 10000 slots a run closes at 9999 records, as one slot is kept for the read position; the
// short lines keep string room from ending it earlier. The last record makes run 1 by itself.
TEST_F(SortTest, RunHoldsAtMostMaxLinesLessOne) {
  writeInput(makeLines(10000, 8, 3));
  state().deleteTmp = 0;
  ASSERT_EQ(0, sort());
  EXPECT_EQ(10000, state().maxLines);
  EXPECT_EQ(9999u, lineCount(workFile("S0.TMP")));
  EXPECT_EQ(1u, lineCount(workFile("S1.TMP")));
}

// The steps of sortFile are called by hand and stop before the merge, so just the run files
// appear. chooseTmpDir must precede formRuns, which builds the file names.
TEST_F(SortTest, InputThatFillsItsRunsWritesNoEmptyWorkFile) {
  writeInput(makeLines(400, 8, 4));
  SortState& s = state({kNearFor201Lines});
  s.deleteTmp = 0;
  chooseTmpDir(s, false);
  ASSERT_EQ(0, setupSort(s, params_));
  ASSERT_EQ(0, formRuns(s, params_));
  EXPECT_EQ(1u, s.fileNo);
  EXPECT_EQ((std::vector<std::string>{"S0.TMP", "S1.TMP"}), workFileNames());
  EXPECT_EQ(0, finishSort(s));
}

// Files 0 to 4 are the runs; 0 and 1 give 5, 2 and 3 give 6, 4 and 5 give 7, 6 and 7 give 8.
TEST_F(SortTest, KeptWorkFilesAreTwoRunsLessOne) {
  writeInput(makeLines(1000, 8, 5));  // five runs of 200
  state({kNearFor201Lines}).deleteTmp = 0;
  ASSERT_EQ(0, sort());
  EXPECT_EQ((std::vector<std::string>{"S0.TMP", "S1.TMP", "S2.TMP", "S3.TMP",
                                      "S4.TMP", "S5.TMP", "S6.TMP", "S7.TMP",
                                      "S8.TMP"}),
            workFileNames());
  EXPECT_EQ(output(), workFile("S8.TMP"));  // the last merge is the result
}

// 200 filler lines per run (runs of the smallest pointer array) after the
// given lines of interest.
std::vector<std::string> runsOf(
    const std::vector<std::vector<std::string>>& runs) {
  std::vector<std::string> lines;
  for (const auto& run : runs) {
    lines.insert(lines.end(), run.begin(), run.end());
    // ~ (126) sorts behind the letters, so the lines of interest lead each run.
    for (size_t i = run.size(); i < 200; ++i) lines.push_back("~filler");
  }
  return lines;
}

// writeRun drops repeats inside a run, which S0.TMP shows. mergeTwo keeps the dup of both runs,
// and finalCopy removes the second one as it reads the merged file.
TEST_F(SortTest, UniqueDropsRepeatsWithinAndAcrossRuns) {
  writeInput(runsOf({{"dup", "dup", "x"}, {"dup", "y"}}));
  params_.unique = 1;
  state({kNearFor201Lines}).deleteTmp = 0;
  ASSERT_EQ(0, sort());
  EXPECT_EQ("dup\r\nx\r\n~filler\r\n", workFile("S0.TMP"));
  EXPECT_EQ("dup\r\ny\r\n~filler\r\n", workFile("S1.TMP"));
  EXPECT_EQ("dup\r\nx\r\ny\r\n~filler\r\n", output());
}

// Orders by the first character only, so records of one key tie.
int16_t compareFirstChar(const void* a, const void* b) {
  auto x = static_cast<unsigned char>(**static_cast<const char* const*>(a));
  auto y = static_cast<unsigned char>(**static_cast<const char* const*>(b));
  return static_cast<int16_t>((x > y) - (x < y));
}

int16_t compareFolded(const void* a, const void* b) {
  const char* x = *static_cast<const char* const*>(a);
  const char* y = *static_cast<const char* const*>(b);
  int r = strcasecmp(x, y);
  return static_cast<int16_t>((r > 0) - (r < 0));
}

// Run 2 comes out first although it was read last: it is older in the queue than file 3 and so is
// the first input of the last merge. Ties thus do not keep input order across runs.
TEST_F(SortTest, TiesGoToTheFirstInputOfEachMerge) {
  // Three runs: 0 and 1 merge into 3, then 2 (first) and 3 into 4.
  writeInput(runsOf({{"k run 0"}, {"k run 1"}, {"k run 2"}}));
  params_.compare = compareFirstChar;
  ASSERT_EQ(0, sort({kNearFor201Lines}));
  EXPECT_EQ(0u, output().find("k run 2\r\nk run 0\r\nk run 1\r\n~filler"));
}

// dupCompare stays at defCompare, which tells a from A; the two A lines are equal but not
// neighbours, so both remain. The fillers are neighbours and shrink to one.
TEST_F(SortTest, FoldedOrderWithExactDuplicateTestKeepsInterleavedVariants) {
  writeInput(runsOf({{"a"}, {"A"}, {"A"}}));
  params_.compare = compareFolded;
  params_.unique = 1;
  ASSERT_EQ(0, sort({kNearFor201Lines}));
  // Merged order A (run 2), a, A: no record equals the one before it.
  EXPECT_EQ("A\r\na\r\nA\r\n~filler\r\n", output());
}

// The old content must go even though no record is written.
TEST_F(SortTest, EmptyInputWritesEmptyOutput) {
  writeInput({});
  dir_.write("out.txt", "old");
  ASSERT_EQ(0, sort());
  EXPECT_TRUE(dir_.exists("out.txt"));
  EXPECT_EQ("", output());
  EXPECT_TRUE(workFileNames().empty());
  EXPECT_EQ("", console_.capturedAll());
}

TEST_F(SortTest, DefaultsAreStoredIntoTheBlock) {
  writeInput({"b", "", "a"});
  ASSERT_EQ(0, sort());
  EXPECT_EQ(134, params_.maxRecLen);
  EXPECT_EQ(&defCompare, params_.compare);
  EXPECT_EQ(&defCompare, params_.dupCompare);
  EXPECT_EQ(&defReadLine, params_.readRec);
  EXPECT_EQ(&defWriteLine, params_.writeRec);
  EXPECT_EQ("\r\na\r\nb\r\n", output());  // the empty line sorts first
}

// In binary mode the CR stays part of the record b, and LF alone is written after each record.
TEST_F(SortTest, BinaryModeKeepsBytesAndUsesPlainLineEnds) {
  dir_.write("in.txt", "b\r\na\n");
  params_.binary = 1;
  ASSERT_EQ(0, sort());
  EXPECT_EQ("a\nb\r\n", output());
}

// The final copy reports nothing, hence three lines for two runs.
TEST_F(SortTest, VerboseReportsEachRunAndMerge) {
  writeInput(runsOf({{"a"}, {"b"}}));
  state({kNearFor201Lines}).verbose = 1;
  ASSERT_EQ(0, sort());
  std::string s0 = work_ + "/S0.TMP", s1 = work_ + "/S1.TMP";
  std::string s2 = work_ + "/S2.TMP";
  EXPECT_EQ("Sort pass with file " + s0 + " 200 records\n" +
                "Sort pass with file " + s1 + " 200 records\n" +
                "Merge pass with file " + s2 + " 400 records\n",
            console_.capturedErr());
}

// setupSort resets the counters but leaves deleteTmp alone. The second sort has one run, so it
// writes S0.TMP anew.
TEST_F(SortTest, SwitchesAreKeptBetweenSorts) {
  SortState& s = state();
  s.deleteTmp = 0;
  writeInput({"b", "a"});
  ASSERT_EQ(0, sort());
  writeInput({"c"});
  ASSERT_EQ(0, sort());
  EXPECT_EQ(0, s.deleteTmp);
  EXPECT_EQ("c\r\n", workFile("S0.TMP"));  // numbering restarts, overwrites
  EXPECT_EQ("c\r\n", output());
}

}  // namespace
}  // namespace fsort

/*
 * Checks the index file's bytes on disk, its error messages and its fatal open, each test in a
 * temporary folder with a console that captures the output. The line tests open, write and close
 * before they read the file back, so they compare what really reached the disk. The last test also
 * goes through RunLedger, to show that chart slots, continuation entries and index lines arrive in
 * the files behind it.
 */
#include "run/index_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/fatal.h"
#include "run/run_ledger.h"
#include "tests/support/temp_dir.h"

namespace run {
namespace {

using testing_support::TempDir;

class IndexFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  platform::Console console_ = platform::Console::capturing();
  // Must stay below the other two members: it keeps a reference to the console and takes its
  // folder from `dir_`, and members are built in the order declared.
  IndexFile index_{console_, {dir_.path()}};

  std::string indexBytes() const { return dir_.read("index.$$$"); }
};

std::string blanks(size_t n) { return std::string(n, ' '); }

TEST_F(IndexFileTest, FixedColumnsAndCrLf) {
  index_.openIndexFile();
  index_.writeIndexLine("SMITH, John", 5, 12, "12 Mar 1850", "1 Jan 1900");
  ASSERT_TRUE(index_.closeIndexFile());
  // Each run of blanks is the separator plus the padding. The name has 11 characters, so 21 blanks
  // fill it to 32; "5" in 8 columns needs 7 and the separator; the 11-character birth date in 14
  // needs 3 and the separator.
  std::string line = "SMITH, John" + blanks(21) + blanks(8) + "5" + blanks(3) +
                     "12" + blanks(4) + "12 Mar 1850" + blanks(5) +
                     "1 Jan 1900\r\n";
  ASSERT_EQ(line, indexBytes());
  // Columns counted from 1: RIN ends in 41, chart in 46, born 61, died 76.
  EXPECT_EQ('5', line[40]);
  EXPECT_EQ('2', line[45]);
  EXPECT_EQ('0', line[60]);
  EXPECT_EQ('0', line[75]);
  EXPECT_EQ("", console_.capturedAll());
}

struct LineCase {
  const char* what;
  const char* name;
  uint16_t rin;
  int16_t chartNo;
  const char* born;
  const char* died;
  const char* line;  // without its CR LF
};

const LineCase kLines[] = {
    {"long name cut to 32", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 7, 1,
     "", "",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef        7    1                "
     "              "},
    {"RIN above 32767 unsigned", "A", 40000, 3, "", "1900",
     "A                                   40000    3                "
     "          1900"},
    {"negative chart number", "A", 65535, -5, "", "",
     "A                                   65535   -5                "
     "              "},
    {"long date widens its field", "A", 1, 1, "ABT 12 Mar 1850", "1900",
     "A                                       1    1 ABT 12 Mar 1850"
     "           1900"},
    {"absent texts as empty", nullptr, 1, 1, nullptr, nullptr,
     "                                        1    1                "
     "              "},
};

TEST_F(IndexFileTest, LineCases) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.what);
    // Every case reuses the same file; opening empties it, so the comparison sees this case's line
    // alone.
    index_.openIndexFile();
    index_.writeIndexLine(c.name, c.rin, c.chartNo, c.born, c.died);
    ASSERT_TRUE(index_.closeIndexFile());
    EXPECT_EQ(std::string(c.line) + "\r\n", indexBytes());
  }
}

TEST_F(IndexFileTest, NoDatesGiveSeventySixCharacters) {
  index_.openIndexFile();
  index_.writeIndexLine("DOE, Jane", 2, 1, "", "");
  index_.writeIndexLine("DOE, Jane", 2, 1, "", "");
  ASSERT_TRUE(index_.closeIndexFile());
  std::string bytes = indexBytes();
  // Two lines of 76 characters, each with CR LF. Equal lines are both kept here; dropping repeats
  // is left to the sort.
  ASSERT_EQ(2u * 78, bytes.size());
  std::string first = bytes.substr(0, 78);
  EXPECT_EQ(first, bytes.substr(78));
  EXPECT_EQ("\r\n", first.substr(76));
  // Offsets 46 to 75 hold both date fields with their separators, 15 characters each. The
  // character before them is the last digit of the chart number, which proves that the blanks
  // start there.
  EXPECT_EQ(blanks(30), first.substr(46, 30));
  EXPECT_NE(' ', first[45]);
}

TEST_F(IndexFileTest, OpenEmptiesAndDeleteRemoves) {
  dir_.write("index.$$$", "old contents\r\n");
  index_.openIndexFile();
  ASSERT_TRUE(index_.closeIndexFile());
  EXPECT_EQ("", indexBytes());
  index_.deleteIndexFile();
  EXPECT_FALSE(dir_.exists("index.$$$"));
}

TEST_F(IndexFileTest, UncreatableFileEndsTheRun) {
  auto expectFatalOpen = [this] {
    try {
      index_.openIndexFile();
      ADD_FAILURE() << "no fatal error";
    } catch (const platform::FatalError& e) {
      EXPECT_EQ(-1, e.status);
    }
  };
  // A directory under the file's name makes creating the file fail, whatever rights the user has.
  ASSERT_EQ(0, ::mkdir(dir_.file("index.$$$").c_str(), 0755));
  expectFatalOpen();
  // A current directory that no longer exists.
  ASSERT_EQ(0, ::rmdir(dir_.file("index.$$$").c_str()));
  // The folder can be removed only when empty, so the directory inside it goes first. The second
  // open then fails because its parent is missing.
  ASSERT_EQ(0, ::rmdir(dir_.path().c_str()));
  expectFatalOpen();
  EXPECT_EQ(
      "Unable to open temporary index file. Aborting\n"
      "Unable to open temporary index file. Aborting\n",
      console_.capturedErr());
  EXPECT_EQ("", console_.capturedOut());
}

TEST_F(IndexFileTest, FailedWriteIsReportedAtClose) {
  // Linux's /dev/full can be opened, but writes to it fail with "no space left", error 28. The
  // link puts it under the index file's name, so the open succeeds and the failure appears at the
  // close.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(0, ::symlink("/dev/full", dir_.file("index.$$$").c_str()));
  index_.openIndexFile();
  index_.writeIndexLine("DOE, Jane", 2, 1, "", "");
  EXPECT_FALSE(index_.closeIndexFile());
  EXPECT_EQ("Error writing index.$$$\nError = 28  No space left on device\n",
            console_.capturedErr());
}

TEST_F(IndexFileTest, RunLedgerForwardsToBothFiles) {
  Bookkeeping books(console_, 10, {dir_.path()});
  books.createRinFile();
  books.createContFile();
  index_.openIndexFile();
  RunLedger ledger(books, index_);
  // The calls go through the base interface, as the chart code sees it, and the results are read
  // from the objects behind it.
  chart::Ledger& seen = ledger;

  ASSERT_EQ(1, seen.writeChartSlot(chart::ChartSlot{4, 2, 1}, 9));
  chart::ChartSlot slot;
  ASSERT_EQ(1, seen.readChartSlot(slot, 9));
  EXPECT_EQ(4, slot.chartNo);
  EXPECT_EQ(2, slot.position);

  // All six values differ, so a field stored in the wrong place would not pass for the right one
  // in the two checks below.
  seen.appendContEntry(chart::ContinuationEntry{3, 4, 2, 8, 1, 5});
  chart::ContinuationEntry entry;
  ASSERT_EQ(1, books.readContEntry(entry, 0));
  EXPECT_EQ(3, entry.rin);
  EXPECT_EQ(5, entry.generation);

  seen.writeIndexLine("DOE, Jane", 2, 1, "1850", "");
  ASSERT_TRUE(index_.closeIndexFile());
  // Position 0 means that the line starts the file, and 78 bytes mean that it is the only one.
  EXPECT_EQ(0u, indexBytes().find("DOE, Jane"));
  EXPECT_EQ(78u, indexBytes().size());
}

}  // namespace
}  // namespace run

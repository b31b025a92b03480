/*
 * Checks the text, file and console helpers against results written out by hand, and the
 * formatters of format.h against snprintf. The tests that compare file contents use FileWriter or
 * FileReader on one side and the temporary folder's own read or write on the other, so that
 * neither class is tested by the other.
 */
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/crlf.h"
#include "platform/decimal.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

TEST(CrLf, TranslatesLineEndsOnly) {
  EXPECT_EQ("A\r\nB\r\n", toCrLf("A\nB\n"));
  EXPECT_EQ("\x0f\x0c\r\n", toCrLf("\x0f\x0c\n"));
  EXPECT_EQ("A\nB\r", fromCrLf("A\r\nB\r"));
  // Only the CR directly before the LF goes; the two in front of it are data.
  EXPECT_EQ("\r\r\n", fromCrLf("\r\r\r\n"));
}

TEST(FileWriter, TextModeWritesCrLfOnDisk) {
  TempDir dir;
  auto w = FileWriter::create(dir.file("t"), FileMode::kText);
  ASSERT_TRUE(w.isOpen());
  w.write("A\nB");
  w.put('\n');
  w.put('\x0c');
  w.printf("%d\n", 42);
  EXPECT_TRUE(w.close());
  // The literal is in two parts because a hex escape takes in every hex digit that follows: \x0c42
  // would be read as one character.
  EXPECT_EQ(
      "A\r\nB\r\n\x0c"
      "42\r\n",
      dir.read("t"));
}

TEST(FileWriter, BinaryModeKeepsBytes) {
  TempDir dir;
  auto w = FileWriter::create(dir.file("b"), FileMode::kBinary);
  w.write(std::string("A\nB\0", 4));
  EXPECT_TRUE(w.close());
  EXPECT_EQ(std::string("A\nB\0", 4), dir.read("b"));
}

TEST(FileWriter, LargeTextCrossesTheBuffer) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  auto w = FileWriter::create(dir.file("big"), FileMode::kText);
  for (size_t i = 0; i < text.size(); i += 777)
    w.write(std::string_view(text).substr(i, 777));
  EXPECT_TRUE(w.close());
  EXPECT_EQ(toCrLf(text), dir.read("big"));
}

TEST(FileWriter, FullDiskIsReportedOnClose) {
  auto w = FileWriter::create("/dev/full", FileMode::kText);
  ASSERT_TRUE(w.isOpen());
  // /dev/full opens like any file and refuses the bytes with a full-disk error; text this short
  // may wait in a buffer, so the error can come as late as close().
  w.write("some text\n");
  EXPECT_FALSE(w.close());
}

TEST(FileWriter, CreateFailsInMissingDirectory) {
  EXPECT_FALSE(
      FileWriter::create("/nonexistent/dir/x", FileMode::kText).isOpen());
}

TEST(FileReader, TextModeReadsLinesLikeLineInput) {
  TempDir dir;
  dir.write("t", "ab\r\ncd\rx\r\n\r\nlast");
  auto r = FileReader::open(dir.file("t"), FileMode::kText);
  char buf[16];
  ASSERT_EQ(3u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("ab\n", buf);
  ASSERT_EQ(5u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("cd\rx\n", buf);
  ASSERT_EQ(1u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("\n", buf);
  ASSERT_EQ(4u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("last", buf);
  EXPECT_EQ(0u, r.getLine(buf, sizeof buf));
}

TEST(FileReader, LongLineComesInPiecesAndCrLfCountsAsOne) {
  TempDir dir;
  dir.write("t", "abcdef\r\nxy\r\n");
  auto r = FileReader::open(dir.file("t"), FileMode::kText);
  char buf[4];
  ASSERT_EQ(3u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("abc", buf);
  ASSERT_EQ(3u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("def", buf);
  // The two pieces used up the letters and left the line end, which is seen and taken as one
  // character.
  EXPECT_EQ('\n', r.peek());
  EXPECT_EQ('\n', r.get());
  ASSERT_EQ(3u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("xy\n", buf);
}

TEST(FileReader, CrLfSplitAcrossPieceLimit) {
  TempDir dir;
  dir.write("t", "ab\r\nc");
  auto r = FileReader::open(dir.file("t"), FileMode::kText);
  char buf[4];
  // There is room for three characters and the closing zero: a, b and the line end, since CR LF
  // counts as one. Counted as two, the piece would stop after the CR.
  ASSERT_EQ(3u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("ab\n", buf);
  ASSERT_EQ(1u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("c", buf);
}

TEST(FileReader, BinaryModeKeepsCr) {
  TempDir dir;
  dir.write("t", "ab\r\n");
  auto r = FileReader::open(dir.file("t"), FileMode::kBinary);
  char buf[16];
  ASSERT_EQ(4u, r.getLine(buf, sizeof buf));
  EXPECT_STREQ("ab\r\n", buf);
}

TEST(Files, ExistenceAndJoin) {
  TempDir dir;
  EXPECT_TRUE(pathExists(dir.path()));
  EXPECT_FALSE(pathExists(dir.file("none")));
  EXPECT_FALSE(isRegularFile(dir.path()));
  EXPECT_EQ("d/S0.TMP", joinPath("d", "S0.TMP"));
  EXPECT_EQ("d/S0.TMP", joinPath("d/", "S0.TMP"));
  EXPECT_EQ("S0.TMP", joinPath("", "S0.TMP"));
}

struct DecimalCase {
  const char* text;
  uint16_t value;
};
// The result is the low 16 bits of the number: 70000 - 65536 = 4464, -1 is 65535, and twenty nines
// give 65535 because 10^20 is a multiple of 65536. Blanks and tabs in front are skipped, a newline
// is not.
constexpr DecimalCase kDecimals[] = {
    {"12", 12},
    {" \t+7x", 7},
    {"abc", 0},
    {"", 0},
    {"70000", 4464},
    {"-1", 0xFFFF},
    {"40000", 40000},
    {" 57       ", 57},
    {"\n5", 0},
    {"--5", 0},
    {"99999999999999999999", 65535},
};

TEST(DecimalLow16, ConvertsLikeNumberInput) {
  for (const auto& c : kDecimals) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, decimalLow16(c.text));
  }
}

TEST(Console, CapturesInOrder) {
  auto c = Console::capturing();
  c.out("a");
  c.err("b");
  c.outf("%d", 3);
  EXPECT_EQ("a3", c.capturedOut());
  EXPECT_EQ("b", c.capturedErr());
  EXPECT_EQ("ab3", c.capturedAll());
}

}  // namespace
}  // namespace platform

#include "platform/format.h"

namespace platform {
namespace {

TEST(Format, MatchesPrintf) {
  char ours[64];
  char theirs[64];
  // The formatters return the end and write no closing zero, so each check puts one there. With
  // width 3 and at least three digits, 5 gives 005 and -5 gives -005, which is wider than the
  // field and gets no padding.
  for (long v : {0L, 5L, -5L, 42L, 999L, 1000L, -32768L, 65535L, 123456L}) {
    SCOPED_TRACE(v);
    *putDecimal(ours, v) = '\0';
    std::snprintf(theirs, sizeof theirs, "%ld", v);
    EXPECT_STREQ(theirs, ours);
    *putDecimalRight(ours, v, 3, 3) = '\0';
    std::snprintf(theirs, sizeof theirs, "%3.3ld", v);
    EXPECT_STREQ(theirs, ours);
    *putDecimalRight(ours, v, 8) = '\0';
    std::snprintf(theirs, sizeof theirs, "%8ld", v);
    EXPECT_STREQ(theirs, ours);
  }
  // The second longest text has 16 characters: %14s prints it whole, %14.14s drops its last two
  // and %-20.20s adds four blanks. The empty text gives blanks alone.
  for (const char* t :
       {"", "abc", "exactly-fourteen", "a much longer text than the field"}) {
    SCOPED_TRACE(t);
    *putTextRight(ours, t, 14) = '\0';
    std::snprintf(theirs, sizeof theirs, "%14s", t);
    EXPECT_STREQ(theirs, ours);
    *putTextRightCut(ours, t, 14) = '\0';
    std::snprintf(theirs, sizeof theirs, "%14.14s", t);
    EXPECT_STREQ(theirs, ours);
    *putTextLeftCut(ours, t, 20) = '\0';
    std::snprintf(theirs, sizeof theirs, "%-20.20s", t);
    EXPECT_STREQ(theirs, ours);
  }
}

}  // namespace
}  // namespace platform

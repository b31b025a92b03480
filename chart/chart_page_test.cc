/*
 * Checks the chart page against a second description of its layout, then the overlay, trimming and
 * writing built on it. The layout strings are expanded into full lines and compared with the
 * template; overlay cases each start from a fresh page and also prove that the other lines stay
 * put. The writing tests go through a real file and compare bytes, so they cover line ends as well
 * as text.
 */
#include "chart/chart_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "tests/support/temp_dir.h"

namespace chart {
namespace {

// The page layout written out as a person reads it: the line's full length,
// then its texts ("col C" for a text starting at column C, "cols A-B" for a
// character repeated from column A through B), every other column blank.
struct LayoutLine {
  int length;
  const char* texts;
};

// Repeats the template in another notation, so a change to the page has to be made here too. Entry
// l describes line l. Raw strings let the quoted texts stand without escapes.
constexpr LayoutLine kLayout[kChartLines] = {
    {0, R"()"},
    {71, R"(col 57 "PEDIGREE CHART")"},
    {77, R"()"},
    {121, R"()"},
    {77, R"()"},
    {77, R"()"},
    {77, R"()"},
    {77, R"()"},
    {130, R"(col 87 "8"; cols 89-129 "-")"},
    {130, R"(col 88 "| BORN:")"},
    {100, R"(col 88 "| PLACE:")"},
    {100, R"(col 88 "| MARR:")"},
    {100, R"(col 45 "4"; cols 47-87 "-"; col 88 "| PLACE:")"},
    {100, R"(col 46 "| BORN:"; col 88 "| DIED:")"},
    {100, R"(col 46 "| PLACE:"; col 88 "| PLACE:")"},
    {89, R"(col 46 "| MARR:"; col 88 "|")"},
    {130, R"(col 46 "| PLACE:"; col 87 "9"; cols 89-129 "-")"},
    {130, R"(col 46 "| DIED:"; col 90 "BORN:")"},
    {100, R"(col 46 "| PLACE:"; col 90 "PLACE:")"},
    {100, R"(col 3 "2"; cols 5-45 "-"; col 46 "|"; col 90 "DIED:")"},
    {100, R"(col 4 "| BORN:"; col 46 "|"; col 90 "PLACE:")"},
    {47, R"(col 4 "| PLACE:"; col 46 "|")"},
    {130, R"(col 4 "| MARR:"; col 46 "|"; col 86 "10"; cols 89-129 "-")"},
    {130, R"(col 4 "| PLACE:"; col 46 "|"; col 88 "| BORN:")"},
    {100, R"(col 4 "| DIED:"; col 46 "|"; col 88 "| PLACE:")"},
    {100, R"(col 4 "| PLACE:"; col 46 "|"; col 88 "| MARR:")"},
    {100, R"(col 4 "|"; col 45 "5"; cols 47-87 "-"; col 88 "| PLACE:")"},
    {100, R"(col 4 "|"; col 48 "BORN:"; col 88 "| DIED:")"},
    {100, R"(col 4 "|"; col 48 "PLACE:"; col 88 "| PLACE:")"},
    {89, R"(col 4 "|"; col 48 "DIED:"; col 88 "|")"},
    {130, R"(col 4 "|"; col 48 "PLACE:"; col 86 "11"; cols 89-129 "-")"},
    {130, R"(col 3 "1"; cols 5-42 "-"; col 90 "BORN:")"},
    {100, R"(col 4 "| BORN:"; col 90 "PLACE:")"},
    {100, R"(col 4 "| PLACE:"; col 90 "DIED:")"},
    {100, R"(col 4 "| MARR:"; col 90 "PLACE:")"},
    {17, R"(col 4 "| PLACE:")"},
    {130, R"(col 4 "| DIED:"; col 86 "12"; cols 89-129 "-")"},
    {130, R"(col 4 "| PLACE:"; col 88 "| BORN:")"},
    {100, R"(col 4 "|"; cols 5-45 "-"; col 88 "| PLACE:")"},
    {100, R"(col 4 "| Spouse"; col 88 "| MARR:")"},
    {100, R"(col 4 "|"; col 45 "6"; cols 47-87 "-"; col 88 "| PLACE:")"},
    {100, R"(col 4 "|"; col 46 "| BORN:"; col 88 "| DIED:")"},
    {100, R"(col 4 "|"; col 46 "| PLACE:"; col 88 "| PLACE:")"},
    {89, R"(col 4 "|"; col 46 "| MARR:"; col 88 "|")"},
    {130, R"(col 4 "|"; col 46 "| PLACE:"; col 86 "13"; cols 89-129 "-")"},
    {130, R"(col 4 "|"; col 46 "| DIED:"; col 90 "BORN:")"},
    {100, R"(col 4 "|"; col 46 "| PLACE:"; col 90 "PLACE:")"},
    {99, R"(col 3 "3"; cols 5-45 "-"; col 46 "|"; col 90 "DIED:")"},
    {100, R"(col 6 "BORN:"; col 46 "|"; col 90 "PLACE:")"},
    {47, R"(col 6 "PLACE:"; col 46 "|")"},
    {130, R"(col 6 "DIED:"; col 46 "|"; col 86 "14"; cols 89-129 "-")"},
    {130, R"(col 6 "PLACE:"; col 46 "|"; col 88 "| BORN:")"},
    {100, R"(col 46 "|"; col 88 "| PLACE:")"},
    {99, R"(col 46 "|"; col 88 "| MARR:")"},
    {100, R"(col 45 "7"; cols 47-87 "-"; col 88 "| PLACE:")"},
    {99, R"(col 48 "BORN:"; col 88 "| DIED:")"},
    {100, R"(col 48 "PLACE:"; col 88 "| PLACE:")"},
    {89,
     R"(col 3 "Name and address of submitter:"; col 48 "DIED:"; col 88 "|")"},
    {130, R"(col 48 "PLACE:"; col 86 "15"; cols 89-129 "-")"},
    {130, R"(col 90 "BORN:")"},
    {100, R"(col 90 "PLACE:")"},
    {99, R"(col 90 "DIED:")"},
    {100, R"(col 3 "Phone:"; col 90 "PLACE:")"},
};

std::string expectedLine(const LayoutLine& layout) {
  std::string line(static_cast<size_t>(layout.length), ' ');
  // Group 1 is the first column, group 2 the last column if a range is given, group 3 the text.
  // The re delimiter is needed because the pattern itself holds a closing parenthesis followed by
  // a quote.
  static const std::regex kItem(R"re(cols? (\d+)(?:-(\d+))? "([^"]*)")re");
  // The iterator keeps pointing into this string, so it has to be a named one that outlives the
  // loop.
  std::string texts = layout.texts;
  for (std::sregex_iterator it(texts.begin(), texts.end(), kItem), end;
       it != end; ++it) {
    size_t first = std::stoul((*it)[1]);
    std::string text = (*it)[3];
    if ((*it)[2].matched) {
      size_t last = std::stoul((*it)[2]);
      text = std::string(last - first + 1, text[0]);
    }
    // A text running past the stated length would make replace lengthen the line, so that is
    // reported as a mistake in the layout.
    EXPECT_LE(first + text.size(), line.size()) << texts;
    line.replace(first, text.size(), text);
  }
  return line;
}

// Goes by the stored length and not by the NUL, so a NUL inside the line shows up as a difference.
std::string lineOf(const ChartPage& page, int l) {
  return std::string(page.lines[l], static_cast<size_t>(page.lengths[l]));
}

TEST(ChartTemplate, EveryLineMatchesTheLayout) {
  for (int l = 0; l < kChartLines; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(expectedLine(kLayout[l]), lineOf(ChartTemplate, l));
    // Holds only if the first NUL stands exactly at the stored length.
    EXPECT_EQ(std::strlen(ChartTemplate.lines[l]),
              static_cast<size_t>(ChartTemplate.lengths[l]));
  }
}

TEST(PositionTable, NameLineAndLastDigitOfEachPosition) {
  constexpr PositionEntry kExpected[kPositions] = {
      {31, 3},  {19, 3},  {47, 3},  {12, 45}, {26, 45},
      {40, 45}, {54, 45}, {8, 87},  {16, 87}, {22, 87},
      {30, 87}, {36, 87}, {44, 87}, {50, 87}, {58, 87}};
  for (int p = 1; p <= kPositions; ++p) {
    SCOPED_TRACE(p);
    const PositionEntry& e = positionEntry(p);
    EXPECT_EQ(kExpected[p - 1].line, e.line);
    EXPECT_EQ(kExpected[p - 1].column, e.column);
    // The template agrees: the number ends at K, a blank, then the dashes
    // that the name is laid over from K+3 on.
    const char* line = ChartTemplate.lines[e.line];
    // The remainder gives the last digit: 0 for position 10, 5 for position 15.
    EXPECT_EQ('0' + p % 10, line[e.column]);
    EXPECT_EQ(' ', line[e.column + 1]);
    EXPECT_EQ('-', line[e.column + 2]);
    EXPECT_EQ('-', line[e.column + 3]);
  }
}

TEST(ChartPage, ResetRestoresTheTemplate) {
  ChartPage page;
  resetChartPage(page);
  placeText(page, 35, 13, "a text of some length", 36);
  placeText(page, 0, 0, "x", 1);
  resetChartPage(page);
  for (int l = 0; l < kChartLines; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(lineOf(ChartTemplate, l), lineOf(page, l));
    EXPECT_EQ('\0', page.lines[l][page.lengths[l]]);
  }
}

struct OverlayCase {
  const char* what;
  int line;
  int column;
  const char* text;
  int maxCount;
  int length;            // the line's length after
  int at;                // a column to look at after
  const char* expectAt;  // what stands from there on
};

// Forty letters: cut to 36 and laid in at column 6, they end with j at column 41 and leave the
// dash at column 42.
constexpr char k40[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

// In the case that runs over the bar, 36 characters from column 55 end at column 90 and so replace
// the bar, the blank and the P of the label at 88, leaving LACE:. In the clamped case only 169 -
// 165 = 4 characters fit.
const OverlayCase kOverlays[] = {
    {"long name cut to 36", 31, 6, k40, 36, 130, 3,
     "1 -ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij-"},
    {"dashes after a short name stay", 31, 6, "SMITH, John", 36, 130, 3,
     "1 -SMITH, John-------------------------- "},
    {"lengthens a short line", 35, 13, "12345678901234567890", 36, 33, 4,
     "| PLACE: 12345678901234567890"},
    {"short text keeps the length", 35, 13, "abc", 36, 17, 4, "| PLACE: abc "},
    {"chart number heading", 3, 116, "Chart no. 12345", 100, 131, 116,
     "Chart no. 12345"},
    {"place runs over the next bar", 14, 55,
     "A place name that runs over the bar beyond", 36, 100, 85, "e bar LACE:"},
    {"empty text", 35, 13, "", 36, 17, 4, "| PLACE:    "},
    {"zero count", 35, 13, "abc", 0, 17, 4, "| PLACE:    "},
    {"negative count", 35, 13, "abc", -5, 17, 4, "| PLACE:    "},
    {"column past the end reached by blanks", 0, 2, "xy", 36, 4, 0, "  xy"},
    {"clamped at the buffer's end", 0, 165, "abcdefgh", 36, 169, 164, " abcd"},
    {"column outside the buffer", 0, 169, "abc", 36, 0, 0, ""},
    {"negative column", 35, -1, "abc", 36, 17, 4, "| PLACE:    "},
    {"line past the page", 63, 0, "abc", 36, 0, 0, ""},
    {"negative line", -1, 0, "abc", 36, 0, 0, ""},
};

TEST(PlaceText, OverlayRule) {
  for (const OverlayCase& c : kOverlays) {
    SCOPED_TRACE(c.what);
    ChartPage page;
    resetChartPage(page);
    placeText(page, c.line, c.column, c.text, c.maxCount);
    int checked = c.line >= 0 && c.line < kChartLines ? c.line : 0;
    // Stops the test on a mismatch, because the index and substr below rely on this length.
    ASSERT_EQ(c.length, page.lengths[checked]);
    EXPECT_EQ('\0', page.lines[checked][c.length]);
    std::string line = lineOf(page, checked);
    EXPECT_EQ(c.expectAt,
              line.substr(static_cast<size_t>(c.at), std::strlen(c.expectAt)));
    for (int l = 0; l < kChartLines; ++l) {
      if (l != checked) {
        EXPECT_EQ(lineOf(ChartTemplate, l), lineOf(page, l));
      }
    }
  }
}

TEST(TrimTrailingBlanks, NeverTheFirstCharacter) {
  const std::pair<const char*, const char*> kCases[] = {
      {"", ""},         {" ", " "},     {"    ", " "}, {"a   ", "a"},
      {"a b  ", "a b"}, {"  x", "  x"}, {"x", "x"},
  };
  for (const auto& [in, out] : kCases) {
    SCOPED_TRACE(in);
    char buffer[16];
    std::strcpy(buffer, in);
    // Compares addresses: the function has to hand back the pointer it was given.
    EXPECT_EQ(buffer, trimTrailingBlanks(buffer));
    EXPECT_STREQ(out, buffer);
  }
}

// Writes the page to a temporary file and reads it back. The stream is closed first, so that all
// bytes are in the file. writeChartPage itself puts only a newline; the CR that the tests expect
// comes from the text mode stream.
std::string written(const ChartPage& page) {
  testing_support::TempDir dir;
  auto stream =
      platform::FileWriter::create(dir.file("page"), platform::FileMode::kText);
  writeChartPage(page, stream);
  EXPECT_TRUE(stream.close());
  return dir.read("page");
}

std::string blanks(size_t n) { return std::string(n, ' '); }

TEST(WriteChartPage, EmptyPageExactBytes) {
  ChartPage page;
  resetChartPage(page);
  std::string bytes = written(page);

  std::string head = "\r\n" + blanks(57) + "PEDIGREE CHART\r\n" +
                     " \r\n \r\n \r\n \r\n \r\n \r\n" + blanks(87) + "8 " +
                     std::string(41, '-') + "\r\n" + blanks(88) + "| BORN:\r\n";
  EXPECT_EQ(head, bytes.substr(0, head.size()));
  EXPECT_NE(std::string::npos, bytes.find("\r\n    | MARR:" + blanks(35) + "|" +
                                          blanks(39) + "10 ---"));
  EXPECT_NE(std::string::npos, bytes.find("\r\n    | PLACE:\r\n    | DIED:"));
  std::string tail = "\r\n   Phone:" + blanks(81) + "PLACE:\r\n";
  EXPECT_EQ(tail, bytes.substr(bytes.size() - tail.size()));

  // 63 lines, each ended by CR LF and none by a lone LF.
  size_t lines = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++lines;
      ASSERT_GT(i, 0u);
      EXPECT_EQ('\r', bytes[i - 1]);
    }
  }
  EXPECT_EQ(63u, lines);
}

TEST(WriteChartPage, HeadingFieldsAndTrimmedLines) {
  ChartPage page;
  resetChartPage(page);
  placeText(page, 3, 59, "12 Mar 2024", 100);
  placeText(page, 3, 116, "Chart no. 7", 100);
  placeText(page, 8, 90, "A name", 36);
  std::string bytes = written(page);
  // The date covers columns 59 to 69, so 46 blanks lead to column 116.
  EXPECT_NE(std::string::npos, bytes.find("\r\n" + blanks(59) + "12 Mar 2024" +
                                          blanks(46) + "Chart no. 7\r\n"));
  // The name covers columns 90 to 95, leaving one dash before it and the 34 at columns 96 to 129.
  EXPECT_NE(std::string::npos, bytes.find("\r\n" + blanks(87) + "8 -A name" +
                                          std::string(34, '-') + "\r\n"));
  // Writing trims a copy: the page keeps its full lines.
  EXPECT_EQ(127, page.lengths[3]);
  EXPECT_EQ(130, page.lengths[9]);
}

}  // namespace
}  // namespace chart

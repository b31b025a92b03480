/*
 * Checks how GedcomLines breaks, continues and escapes values in both versions. Exact strings are
 * compared for short values. For long ones the output is split into lines, each line is checked
 * against the limits, and joined puts the value together again to show that nothing was lost or
 * added.
 */
#include "gedcom_export/gedcom_lines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace gedcom_export {
namespace {

std::string lines551(int level, std::string_view tag, std::string_view value) {
  std::string out;
  GedcomLines(out, GedcomVersion::k551).text(level, tag, value);
  return out;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Joins a 5.5.1 value back the way a reader does.
std::string joined(const std::string& text, size_t valueStart) {
  // Leaves doubled "@" as they are, so callers compare with the escaped value. valueStart is the
  // length of "level TAG " on the first line, 7 for "1 NOTE ".
  std::string value;
  for (const std::string& line : split(text)) {
    if (value.empty() && line.size() >= valueStart) {
      value = line.substr(valueStart);
    } else if (line.rfind("2 CONC ", 0) == 0) {
      value += line.substr(7);
    } else if (line.rfind("2 CONT", 0) == 0) {
      // A bare "2 CONT" has 6 characters, and substr(7) on it would throw.
      value += "\n" + (line.size() > 7 ? line.substr(7) : "");
    }
  }
  return value;
}

TEST(GedcomLines, LineBreaksBecomeContLines) {
  EXPECT_EQ("1 NOTE first\n2 CONT\n2 CONT third\n",
            lines551(1, "NOTE", "first\n\nthird"));
  std::string out;
  GedcomLines(out, GedcomVersion::k70).text(1, "NOTE", "\nsecond");
  EXPECT_EQ("1 NOTE\n2 CONT second\n", out);
}

TEST(GedcomLines, LongValuesGoOnInConcLinesSplitBetweenNonBlanks) {
  std::string words;
  while (words.size() < 600) words += "ab cd  ef ";
  // Ends the value with a character that is not a blank, which the check of line.back() needs on
  // the last line too.
  words += "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  const std::string out = lines551(1, "NOTE", words);
  for (const std::string& line : split(out)) {
    // getline has removed the line end, so it is added back.
    EXPECT_LE(line.size() + 1, 255u) << line;
    EXPECT_NE(' ', line.back()) << line;
    if (line.rfind("2 CONC ", 0) == 0) {
      EXPECT_NE(' ', line[7]) << line;
    }
  }
  EXPECT_EQ(words, joined(out, 7));
}

TEST(GedcomLines, ConcNeverSplitsAUtf8SequenceOrAnEscapedAt) {
  // After the 7 bytes of "1 NOTE " there is room for 247, which is a multiple of neither 3 nor 2.
  // A split by bytes alone would cut a unit; the right one stops at 246.
  for (const std::string unit : {"\xE2\x95\x90", "@"}) {
    SCOPED_TRACE(unit);
    std::string value;
    while (value.size() < 700) value += unit;
    const std::string out = lines551(1, "NOTE", value);
    std::string escaped;
    for (char c : value)
      escaped += c == '@' ? std::string("@@") : std::string(1, c);
    EXPECT_EQ(escaped, joined(out, 7));
    for (const std::string& line : split(out)) {
      const std::string part = line.substr(7);
      EXPECT_EQ(0u, part.size() % (unit == "@" ? 2 : 3)) << line;
    }
  }
}

TEST(GedcomLines, At551DoublesEveryAtAnd70OnlyALeadingOne) {
  EXPECT_EQ("1 NOTE @@home a@@b\n", lines551(1, "NOTE", "@home a@b"));
  std::string out;
  GedcomLines lines70(out, GedcomVersion::k70);
  lines70.text(1, "NOTE", "@home a@b\n@x");
  EXPECT_EQ("1 NOTE @@home a@b\n2 CONT @@x\n", out);
}

TEST(GedcomLines, Version70WritesLongLinesWhole) {
  const std::string value(1000, 'x');
  std::string out;
  GedcomLines(out, GedcomVersion::k70).text(1, "NOTE", value);
  EXPECT_EQ("1 NOTE " + value + "\n", out);
}

}  // namespace
}  // namespace gedcom_export

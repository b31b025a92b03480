/*
 * Feeds small GEDCOM texts to the reader and compares the result with expected strings, so that
 * one literal shows a line's number, level, value and links together. readAll drives the reader to
 * its end and gathers lines, reports, refusal and version into a Read, while describe flattens
 * each line. Links in the expected strings are positions in that list, counted from 0, whereas the
 * leading numbers are file lines counted from 1. The two drift apart wherever a blank, joined or
 * dropped line takes a number but no index.
 */
#include "gedcom/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gedcom {
namespace {

// A line as the test compares it: "number level [xref ]tag[=value] ^parent
// <previous" with the links as indexes, '-' for none, '*' for a pointer.
std::string describe(const Line& line) {
  auto link = [](std::uint32_t i) {
    return i == kNoLine ? std::string("-") : std::to_string(i);
  };
  std::string out =
      std::to_string(line.number) + " " + std::to_string(line.level) + " ";
  // The xref brings its own blank, so a line with an xref and no tag shows two blanks before the
  // caret, as in "2 0 @I1@  ^- <-" below.
  if (!line.xref.empty()) out += std::string(line.xref) + " ";
  out += std::string(line.tag);
  if (!line.value.empty()) out += "=" + std::string(line.value);
  if (line.pointer) out += "*";
  return out + " ^" + link(line.parent) + " <" + link(line.previous);
}

struct Read {
  std::vector<std::string> lines;
  std::vector<std::string> reports;  // "line kind"
  bool refused = false;
  Refusal refusal;
  std::string version;
};

// Turns each line into an owned string before asking for the next, so no result here depends on
// how long a Line stays valid. The reporter is declared before the reader that is given it, and so
// is destroyed after it.
Read readAll(std::string text) {
  Reporter reporter;
  LineReader reader(std::move(text), reporter);
  Read out;
  std::uint32_t expected = 0;
  while (const Line* line = reader.next()) {
    // Indexes must run 0, 1, 2 without a gap over the lines handed out; this is what lets a link
    // be read as a position in Read::lines.
    EXPECT_EQ(line->index, expected++);
    out.lines.push_back(describe(*line));
  }
  for (const Report& report : reporter.reports()) {
    out.reports.push_back(std::to_string(report.line) + " " +
                          std::string(kindName(report.kind)));
  }
  out.refused = reader.refused();
  out.refusal = reader.refusal();
  out.version = reader.version();
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineReader, LinesWithTheirPlaceInTheTree) {
  const Read r = readAll(
      "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n\r\n"
      "0 @I1@ INDI\n  1   NAME John /Smith/\n1 FAMS @F1@  \n"
      "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Boston\n1 FAMS @F2@\n0 TRLR\n");
  EXPECT_EQ(r.lines,
            (Lines{"1 0 HEAD ^- <-", "2 1 GEDC ^0 <-", "3 2 VERS=5.5.1 ^1 <-",
                   "5 0 @I1@ INDI ^- <-", "6 1 NAME=John /Smith/ ^3 <-",
                   "7 1 FAMS=@F1@* ^3 <4", "8 1 BIRT ^3 <5",
                   "9 2 DATE=1 JAN 1900 ^6 <-", "10 2 PLAC=Boston ^6 <7",
                   "11 1 FAMS=@F2@* ^3 <6", "12 0 TRLR ^- <-"}));
  EXPECT_TRUE(r.reports.empty());
  EXPECT_EQ(r.version, "5.5.1");
}

TEST(LineReader, ContinuationsAreJoinedIntoTheLineTheyContinue) {
  const Read r = readAll(
      "0 HEAD\n0 @N1@ NOTE a@@b\n1 CONC c\n1 CONT\n1 CONT d\n"
      "0 @I1@ INDI\n1 NOTE e\n2 SOUR s\n2 CONT f\n2 CONC g\n1 NAME x\n"
      "1 NOTE @N1@\n2 CONC h\n0 TRLR\n");
  EXPECT_EQ(r.lines, (Lines{"1 0 HEAD ^- <-", "2 0 @N1@ NOTE=a@bc\n\nd ^- <-",
                            "6 0 @I1@ INDI ^- <-", "7 1 NOTE=e\nfg ^2 <-",
                            "8 2 SOUR=s ^3 <-", "11 1 NAME=x ^2 <3",
                            "12 1 NOTE=@N1@h ^2 <5", "14 0 TRLR ^- <-"}));
  EXPECT_TRUE(r.reports.empty());
}

TEST(LineReader, GedcomSevenUnescapesOnlyALeadingAtSign) {
  const Read r = readAll(
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 NOTE @@a@@b\n0 @I1@ INDI\n"
      "1 NOTE x\n2 CONT @@c@@\n0 TRLR\n");
  EXPECT_EQ(r.version, "7.0");
  EXPECT_EQ(r.lines[3], "4 1 NOTE=@a@@b ^0 <1");
  EXPECT_EQ(r.lines[5], "6 1 NOTE=x\n@c@@ ^4 <-");
}

TEST(LineReader, OddLinesAreReportedInFileOrderAndLeftOut) {
  const Read r = readAll(
      "0 HEAD\n0 @I1@\nno line\n0 @I2@ INDI\n1 CONC x\n2 CONT y\n"
      "3 NAME deep\n1 NAME a\n3 DATE b\n0 @I2@ INDI\n0 @VOID@ NOTE\n"
      "1 CONT z\n0 TRLR\n0 after\n1 NAME never read\n");
  EXPECT_EQ(r.lines, (Lines{"1 0 HEAD ^- <-", "2 0 @I1@  ^- <-",
                            "4 0 @I2@ INDI=x ^- <-", "8 1 NAME=a ^2 <-",
                            "9 3 DATE=b ^3 <-", "10 0 @I2@ INDI ^- <-",
                            "11 0 @VOID@ NOTE=\nz ^- <-", "13 0 TRLR ^- <-"}));
  EXPECT_EQ(r.reports, (Lines{"2 bad line", "3 bad line", "6 bad line",
                              "7 bad line", "9 level jump", "10 duplicate xref",
                              "11 bad xref", "14 after TRLR"}));
}

TEST(LineReader, AFileWithoutTrailerIsReportedAsCut) {
  const Read r = readAll("0 HEAD\n0 @I1@ INDI\n1 NAME A\n\n");
  EXPECT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.reports, (Lines{"4 cut file"}));
}

TEST(LineReader, NotGedcomIsRefusedAndGivesNoLines) {
  const struct {
    const char* text;
    std::uint32_t line;
  } cases[] = {{"", 0},
               {"\n \r\n", 0},
               {"Dear family,\n0 HEAD\n", 1},
               {"\n1 HEAD\n", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = readAll(c.text);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.refusal.line, c.line);
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(LineReader, DeepNestingNeedsNoRecursion) {
  std::string text = "0 HEAD\n0 @I1@ INDI\n";
  for (int level = 1; level <= 8191; ++level) {
    text += std::to_string(level) + " X\n";
  }
  text += "9000 Y\n0 TRLR\n";
  const Read r = readAll(std::move(text));
  // Two opening lines, 8191 nested ones, then Y and TRLR make 8195.
  ASSERT_EQ(r.lines.size(), 8195u);
  // Level n stands at index n + 1, so Y at index 8193 has the level 8190 line (index 8191) as
  // parent and the level 8191 line (index 8192) as previous sibling.
  EXPECT_EQ(r.lines[8193], "8194 8191 Y ^8191 <8192");  // 9000 reads as 8191
  EXPECT_TRUE(r.reports.empty());
}

}  // namespace
}  // namespace gedcom

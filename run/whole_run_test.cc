// Whole runs on small databases built in code, compared with what the charts,
// the notes pages and the index must hold, byte for byte where it matters.
#include "tests/support/whole_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "paf/paf_writer.h"
#include "tests/support/family.h"
#include "tests/support/temp_dir.h"

namespace run {
namespace {

using testing_support::completeAncestry;
using testing_support::Family;
using testing_support::linesOf;
using testing_support::pagesOf;
using testing_support::TempDir;
using testing_support::WholeRun;

// n must not be negative: the cast would turn it into a huge size and std::string would throw. The
// same holds for dashes.
std::string spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string dashes(int n) { return std::string(static_cast<size_t>(n), '-'); }

// A chart page without its control bytes, as lines.
std::vector<std::string> chartLines(const std::string& page) {
  // Expects a page from pagesOf, whose form feed is already off; with it still there the last byte
  // would not be \x12 and would stay. Each control byte is dropped only if present.
  std::string body = page;
  if (!body.empty() && body.front() == '\x0f') body.erase(0, 1);
  if (!body.empty() && body.back() == '\x12') body.pop_back();
  return linesOf(body);
}

class WholeRunTest : public ::testing::Test {
 protected:
  // Writes the database and runs on it in the test's own folder; a second call in one test
  // overwrites the results of the first. EXPECT is used because ASSERT needs a function that
  // returns void.
  WholeRun run(const paf::PafBuilder& builder,
               std::vector<std::string> args = {}) {
    EXPECT_TRUE(builder.write(dir_.path()));
    return testing_support::runWhole(dir_.path(), args);
  }
  TempDir dir_;
};

TEST_F(WholeRunTest, FirstChartOfACompleteAncestry) {
  // Persons are numbered like chart positions: the parents of n are 2n and 2n + 1, so five
  // generations are 1 to 31 and the spouse becomes 32.
  Family family = completeAncestry(5);
  family.builder.individual(1).birthDate = paf::makeDate(1900, 3, 5);
  WholeRun r = run(family.builder, {"-s", std::to_string(family.spouseRin)});
  ASSERT_EQ(0, r.status) << r.err;

  auto pages = pagesOf(r.files["pedigree.rpt"]);
  ASSERT_EQ(9u, pages.size());  // chart 1 and continuations 2 to 9, no notes
  auto lines = chartLines(pages[0]);
  ASSERT_EQ(63u, lines.size());
  EXPECT_EQ("", lines[0]);
  EXPECT_EQ(spaces(57) + "PEDIGREE CHART", lines[1]);
  EXPECT_EQ(spaces(59) + "21 Dec 2024" + spaces(46) + "Chart no. 1", lines[3]);
  EXPECT_EQ(" ", lines[4]);
  // Dashes fill a name up to a fixed width: 8 characters and 30 dashes make 38 for person 1, while
  // positions 8 and 15 take 41 (8 + 33 and 11 + 30). The number at column 128, counted from 0, is
  // the continuation chart of position 11: position k from 8 to 15 goes on at chart k - 6.
  EXPECT_EQ(
      "   1 -G1 S1-1" + dashes(30) + spaces(47) + "BORN:" + spaces(33) + "   5",
      lines[31]);
  EXPECT_EQ("    | BORN:   5 Mar 1900" + spaces(66) + "PLACE:", lines[32]);
  EXPECT_EQ("    | Spouse Wife Smith-32" + spaces(62) + "| MARR:", lines[39]);
  EXPECT_EQ(spaces(87) + "8 -G8 S8-8" + dashes(33), lines[8]);
  EXPECT_EQ(spaces(88) + "| BORN:" + spaces(33) + "   2", lines[9]);
  EXPECT_EQ(spaces(48) + "PLACE:" + spaces(32) + "15 -G15 S15-15" + dashes(30),
            lines[58]);
  EXPECT_EQ(spaces(90) + "BORN:" + spaces(33) + "   9", lines[59]);

  // Chart 2 is the continuation of position 8, with 9 as the spouse.
  auto chart2 = chartLines(pages[1]);
  EXPECT_EQ("Number 1 on this chart is the same as no. 8  on chart no. 1",
            chart2[5]);
  EXPECT_EQ("   1 -G8 S8-8" + dashes(30) + spaces(47) + "BORN:", chart2[31]);
  EXPECT_EQ("    | Spouse G9 S9-9" + spaces(68) + "| MARR:", chart2[39]);
}

TEST_F(WholeRunTest, ConsoleShowsOptionsProgressAndSort) {
  Family family = completeAncestry(1);
  WholeRun r = run(family.builder, {"-R", "0"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  // Only the end of the output is compared, since the option echo comes before it. With a single
  // person the last progress line is known: the name is set to the right in 32 characters, 27
  // blanks and 5 letters.
  const std::string tail =
      "\nChart 001 Position 01 " + spaces(27) + "G1 S1\r\nSorting index file\n";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(tail, r.out.substr(r.out.size() - tail.size()));
}

TEST_F(WholeRunTest, HpPrinterEnclosesEveryChartPage) {
  Family family = completeAncestry(2);
  // Three persons without notes give a report of one page, so the first and last bytes of the file
  // are those of that chart page. The form feed comes after the closing sequence.
  WholeRun r = run(family.builder, {"-p", "1"});
  ASSERT_EQ(0, r.status);
  const std::string& report = r.files["pedigree.rpt"];
  const std::string on = "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k2S";
  const std::string off = "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k0S";
  EXPECT_EQ(on + "\r\n", report.substr(0, on.size() + 2));
  EXPECT_EQ(off + "\x0c", report.substr(report.size() - off.size() - 1));
}

TEST_F(WholeRunTest, GenerationLimit) {
  Family family = completeAncestry(9);
  // m 5: only the first chart, yet its numbers 2 to 9 are printed.
  WholeRun r5 = run(family.builder, {"-m", "5"});
  auto pages = pagesOf(r5.files["pedigree.rpt"]);
  ASSERT_EQ(1u, pages.size());
  EXPECT_EQ("   9", chartLines(pages[0])[59].substr(128));
  // m 6: the eight continuations, none queuing more; their numbers skip on.
  WholeRun r6 = run(family.builder, {"-m", "6"});
  pages = pagesOf(r6.files["pedigree.rpt"]);
  ASSERT_EQ(9u, pages.size());
  EXPECT_EQ("  10", chartLines(pages[1])[9].substr(128));
  EXPECT_EQ("  73", chartLines(pages[8])[59].substr(128));
}

TEST_F(WholeRunTest, AncestorOnTwoLinesIsShownTwiceThenCrossReferenced) {
  Family family = completeAncestry(5);
  // Person 8 also fathers 6: he stands at positions 8 and 12 of chart 1.
  uint16_t second = family.builder.marry(8, 13, paf::makeDate(1801, 0, 0));
  family.builder.setParents(6, second);
  WholeRun r = run(family.builder);
  ASSERT_EQ(0, r.status);
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  ASSERT_EQ(9u, pages.size());
  auto chart1 = chartLines(pages[0]);
  EXPECT_EQ("    | DIED:" + spaces(75) + "12 -G8 S8-8" + dashes(33),
            chart1[36]);
  // The year 1801 belongs only to the marriage of 8 and 13, so it shows that position 12 prints
  // the marriage recorded for the parents of 6.
  EXPECT_EQ("    | Spouse" + spaces(76) + "| MARR:  1801", chart1[39]);
  // Chart 6 is the second continuation of person 8: his parents were placed
  // on chart 2, so they are cross references and the boxes behind are empty.
  auto chart6 = chartLines(pages[5]);
  // The line names the latest place of person 8, which is number 1 of chart 2 and no longer
  // position 12 of chart 1, because chart 2 is made before chart 6.
  EXPECT_EQ("Number 1 on this chart is the same as no. 1  on chart no. 2",
            chart6[5]);
  EXPECT_EQ("    | PLACE: This person is the same person   |", chart6[21]);
  EXPECT_EQ("    | MARR:  as no. 2 on chart no. 2" + spaces(10) + "|" +
                spaces(39) + "10 " + dashes(41),
            chart6[22]);
  EXPECT_EQ(spaces(45) + "4 " + dashes(41) + "| PLACE:", chart6[12]);
}

TEST_F(WholeRunTest, IndexOfNames) {
  Family family = completeAncestry(5);
  family.builder.individual(1).birthDate = paf::makeDate(1900, 3, 5);
  family.builder.individual(1).deathDate = paf::makeDate(1950, 0, 0, 1);
  WholeRun r = run(family.builder);
  ASSERT_EQ(0, r.status);
  auto pages = pagesOf(r.files["pedigree.ndx"]);
  ASSERT_EQ(1u, pages.size());
  auto lines = linesOf(pages[0]);
  // Four heading lines, 15 persons of chart 1, and three on each of the eight continuations: its
  // first person and the two parents. That makes 43.
  ASSERT_EQ(4u + 15u + 8u * 3u, lines.size());
  EXPECT_EQ(spaces(24) + "INDEX OF NAMES ON PEDIGREE CHART", lines[0]);
  EXPECT_EQ(std::string(80, '='), lines[1]);
  EXPECT_EQ("Name" + spaces(34) + "RIN Chrt" + spaces(11) + "Born" +
                spaces(11) + "Died",
            lines[2]);
  EXPECT_EQ(dashes(80), lines[3]);
  // Both dates are set to the right in 15 characters: 4 blanks and 11 for the birth, 7 and 8 for
  // the death. A person without dates therefore ends in 30 blanks, as below.
  EXPECT_EQ("S1 G1 " + spaces(26) + spaces(8) + "1" + spaces(4) + "1" +
                spaces(4) + " 5 Mar 1900" + spaces(7) + "ABT 1950",
            lines[4]);
  // By name with the blank before digits, then RIN, then chart number.
  EXPECT_EQ("S10 G10", lines[5].substr(0, 7));
  // Persons 8 and 9 have two lines each, one for chart 1 and one for the chart that starts from
  // them. These four close the index, so those of person 8 are fourth and third from the end.
  EXPECT_EQ(
      "S8 G8 " + spaces(26) + spaces(8) + "8" + spaces(4) + "1" + spaces(30),
      lines[lines.size() - 4]);
  EXPECT_EQ(
      "S8 G8 " + spaces(26) + spaces(8) + "8" + spaces(4) + "2" + spaces(30),
      lines[lines.size() - 3]);
  // No work file is left.
  for (const char* name : {"rin_file.$$$", "contfile.$$$", "notes.$$$",
                           "index.$$$", "temp2.$$$", "S0.TMP"}) {
    EXPECT_EQ(0u, r.files.count(name)) << name;
  }
}

TEST_F(WholeRunTest, IndexWithoutNamesIsOneHeadingAndFormFeed) {
  Family family = completeAncestry(2);
  WholeRun r = run(family.builder, {"-r", "999"});
  ASSERT_EQ(0, r.status);
  const std::string& index = r.files["pedigree.ndx"];
  // The form feed after the last CR LF counts as one more line for linesOf, hence the 1 taken off.
  EXPECT_EQ(4u, linesOf(index).size() - 1);
  EXPECT_EQ('\x0c', index.back());
  EXPECT_EQ(1u, pagesOf(index).size());
}

TEST_F(WholeRunTest, EpsonControlBytesAroundChartPageOnly) {
  Family family = completeAncestry(1);
  family.builder.individual(1).firstNote =
      family.builder.addNoteText("Born at sea");
  WholeRun r = run(family.builder);
  ASSERT_EQ(0, r.status);
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  ASSERT_EQ(2u, pages.size());
  EXPECT_EQ('\x0f', pages[0].front());
  EXPECT_EQ("\r\n\x12", pages[0].substr(pages[0].size() - 3));
  // The notes page is compared whole, so a control byte anywhere in it would fail the test.
  EXPECT_EQ(spaces(34) +
                "Page 1 of notes for chart no. 1\r\n\r\n\r\nG1 S1 [1]Born at "
                "sea\r\n \r\n",
            pages[1]);
}

TEST_F(WholeRunTest, SixtyNotesLinesMakeTwoPages) {
  Family family = completeAncestry(1);
  std::string text;
  for (int n = 1; n <= 58; ++n)
    text += "T" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\n";
  family.builder.individual(1).firstNote = family.builder.addNoteText(text);
  WholeRun r = run(family.builder);
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  ASSERT_EQ(3u, pages.size());
  auto page1 = linesOf(pages[1]);
  // The 60 lines are a blank one, T01 to T58 and a closing line of one blank. Page 1 takes 54 of
  // them below its two heading lines, the blank one and T01 to T53; the other six go to page 2.
  // Lines after a note's first are indented by two blanks.
  ASSERT_EQ(2u + 54u, page1.size());
  EXPECT_EQ("G1 S1 [1]T01", page1[3]);
  EXPECT_EQ("  T53", page1[55]);
  EXPECT_EQ(spaces(34) +
                "Page 2 of notes for chart no. 1\r\n\r\n"
                "  T54\r\n  T55\r\n  T56\r\n  T57\r\n  T58\r\n \r\n",
            pages[2]);
}

TEST_F(WholeRunTest, CrossReferencedPersonHasNoNotes) {
  Family family = completeAncestry(5);
  uint16_t second = family.builder.marry(8, 13);
  family.builder.setParents(6, second);
  family.builder.individual(16).firstNote =
      family.builder.addNoteText("Miller");
  WholeRun r = run(family.builder);
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  // Chart 2 shows person 16 in full with notes; chart 6 only refers to him.
  ASSERT_EQ(10u, pages.size());
  EXPECT_NE(std::string::npos,
            pages[2].find("Page 1 of notes for chart no. 2"));
  // The number in brackets is the position on the chart, not the RIN: person 16 is the father of
  // 8, who starts chart 2, and so stands at position 2.
  EXPECT_NE(std::string::npos, pages[2].find("G16 S16 [2]Miller"));
  // The notes page of chart 2 moves the later charts on by one, so pages[6] is chart 6. The total
  // of ten pages shows that it has no notes page of its own.
  EXPECT_EQ(std::string::npos, pages[6].find("notes"));
}

TEST_F(WholeRunTest, OptionsChangeTheChart) {
  Family family = completeAncestry(2);
  family.builder.marry(1, 0, paf::makeDate(1875, 0, 0));  // no recorded partner
  WholeRun plain = run(family.builder, {"-R", "0", "-L", "1"});
  auto lines = chartLines(pagesOf(plain.files["pedigree.rpt"])[0]);
  EXPECT_EQ("   1 -G1 S1" + dashes(32) + spaces(47) + "BORN:", lines[31]);
  EXPECT_EQ("   Ordinance Codes:", lines[7]);
  // The legend takes the place of blanks and must not move the boxes: 13 characters and 74 blanks
  // keep box 8 at column 87, and 26 and 19 keep box 4 at column 45.
  EXPECT_EQ("   B=Baptized" + spaces(74) + "8 " + dashes(41), lines[8]);
  EXPECT_EQ("   C=Children's ordinances" + spaces(19) + "4 " + dashes(41) +
                "| PLACE:",
            lines[12]);
  // Without a spouse, the marriage without a recorded partner is shown.
  EXPECT_EQ("    | MARR:  1875" + spaces(73) + "PLACE:", lines[34]);

  // Same folder and database with default options; the results of the first run are already held
  // in `plain`. Neither option may change the index.
  WholeRun withRin = run(family.builder);
  EXPECT_EQ(plain.files["pedigree.ndx"], withRin.files["pedigree.ndx"]);
  EXPECT_EQ(" ", chartLines(pagesOf(withRin.files["pedigree.rpt"])[0])[7]);
}

TEST_F(WholeRunTest, RinZeroIsTheZeroRecord) {
  Family family = completeAncestry(3);
  WholeRun r = run(family.builder, {"-r", "0"});
  ASSERT_EQ(0, r.status);
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  ASSERT_EQ(1u, pages.size());
  auto lines = chartLines(pages[0]);
  // The question marks are escaped because two of them followed by "-" would be a trigraph for "~"
  // where trigraphs are in force.
  EXPECT_EQ("   1 -?\?\?\?-0" + dashes(31) + spaces(47) + "BORN:", lines[31]);
  EXPECT_EQ("   2 " + dashes(41) + "|" + spaces(43) + "DIED:", lines[19]);
  auto index = linesOf(pagesOf(r.files["pedigree.ndx"])[0]);
  ASSERT_EQ(5u, index.size());
  EXPECT_EQ(
      "???? " + spaces(27) + spaces(8) + "0" + spaces(4) + "1" + spaces(30),
      index[4]);
}

TEST_F(WholeRunTest, SecondIndexPageAfterAFormFeed) {
  Family family = completeAncestry(6);
  WholeRun r = run(family.builder);
  auto pages = pagesOf(r.files["pedigree.ndx"]);
  ASSERT_EQ(2u, pages.size());
  auto first = linesOf(pages[0]);
  auto second = linesOf(pages[1]);
  // A page holds four heading lines and 51 names. Of the 15 + 56 = 71 names, 20 are left for the
  // second page, which has 24 lines with its own heading.
  ASSERT_EQ(55u, first.size());
  // 15 lines of chart 1 and 7 of each of charts 2 to 9.
  EXPECT_EQ(4u + 15u + 8u * 7u - 51u, second.size());
  for (int n = 0; n < 4; ++n) EXPECT_EQ(first[n], second[n]);
}

TEST_F(WholeRunTest, PersonTwiceOnOneChartHasOneIndexLine) {
  // Four generations leave no continuation charts, so person 8 can be listed only for chart 1,
  // where he stands at positions 8 and 12.
  Family family = completeAncestry(4);
  uint16_t second = family.builder.marry(8, 13);
  family.builder.setParents(6, second);
  WholeRun r = run(family.builder);
  auto index = linesOf(pagesOf(r.files["pedigree.ndx"])[0]);
  int lines = 0;
  for (const auto& line : index) lines += line.rfind("S8 G8 ", 0) == 0;
  EXPECT_EQ(1, lines);
}

TEST_F(WholeRunTest, MissingIndividualsEndTheRunEarly) {
  Family family = completeAncestry(2);
  // Written and run in two steps, not through run(), so that a file can be taken away in between.
  ASSERT_TRUE(family.builder.write(dir_.path()));
  std::remove(dir_.file("indiv2.dat").c_str());
  WholeRun r = testing_support::runWhole(dir_.path(), {});
  EXPECT_EQ(255, r.status);
  EXPECT_EQ(
      "Cannot open indiv2.dat.\n\nApplication err.  Must fill in rin_max. "
      "Aborting\n",
      r.err);
  // The report is created before the missing file ends the run, the RIN work file only later.
  EXPECT_EQ(1u, r.files.count("pedigree.rpt"));
  EXPECT_EQ(0u, r.files.count("rin_file.$$$"));
}

TEST_F(WholeRunTest, ReportThatCannotBeCreated) {
  Family family = completeAncestry(2);
  ASSERT_TRUE(family.builder.write(dir_.path()));
  // A directory of that name makes creating the file fail even for root, whom file permissions
  // would not stop. It is not counted among the files below.
  ASSERT_EQ(0, ::mkdir(dir_.file("pedigree.rpt").c_str(), 0755));
  WholeRun r = testing_support::runWhole(dir_.path(), {});
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("Unable to open output file pedigree.rpt. Aborting\n", r.err);
  EXPECT_EQ(5u, r.files.size());  // the five PAF files, nothing else
}

TEST_F(WholeRunTest, FatalErrorLeavesWorkFilesInPlace) {
  Family family = completeAncestry(2);
  ASSERT_TRUE(family.builder.write(dir_.path()));
  // The directory blocks the index work file, which is opened after the three files checked below;
  // they stay as the run left them.
  ASSERT_EQ(0, ::mkdir(dir_.file("index.$$$").c_str(), 0755));
  WholeRun r = testing_support::runWhole(dir_.path(), {});
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("Unable to open temporary index file. Aborting\n", r.err);
  EXPECT_EQ(1u, r.files.count("rin_file.$$$"));
  EXPECT_EQ(1u, r.files.count("contfile.$$$"));
  EXPECT_EQ(1u, r.files.count("pedigree.rpt"));
}

TEST_F(WholeRunTest, FullDiskIsAnError) {
  Family family = completeAncestry(2);
  ASSERT_TRUE(family.builder.write(dir_.path()));
  // On Linux each write to /dev/full fails with ENOSPC, number 28, while opening it succeeds. The
  // link thus gives a full disk for the report alone.
  ASSERT_EQ(0, ::symlink("/dev/full", dir_.file("pedigree.rpt").c_str()));
  WholeRun r = testing_support::runWhole(dir_.path(), {});
  // runCharts gives -1 for a failed write; here it is seen as 255, the low eight bits of -1.
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("Error writing pedigree.rpt\nError = 28  No space left on device\n",
            r.err);
}

}  // namespace
}  // namespace run

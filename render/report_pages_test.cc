/*
 * Checks what recognizePage reads off a page: its kind, its numbers, person 1's name and the place
 * of each printed chart number. A test builds a page as narrow strings, textOf turns them into
 * PageText, and spansOf flattens the references found, so that one vector comparison covers
 * places, numbers and order. Several tests edit a copy of the sample chart page; another has the
 * chart code lay the page out, which ties the renderer's copied position table to the original.
 */
#include "render/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_page.h"
#include "render/sample_report.h"

namespace render {
namespace {

// Widens char by char without decoding, so the input must be ASCII.
std::u32string wide(const std::string& ascii) {
  return std::u32string(ascii.begin(), ascii.end());
}

PageText textOf(const std::vector<std::string>& lines, bool compressed) {
  PageText text;
  for (const std::string& line : lines) text.lines.push_back(wide(line));
  text.compressed = compressed;
  return text;
}

// One span with the chart number of its reference. A cross reference has two spans and so gives
// two of these with the same number.
struct Found {
  int line;
  int column;
  int length;
  int chart;
  bool operator==(const Found&) const = default;
};

// Every span of every reference, in order.
std::vector<Found> spansOf(const PageFacts& facts) {
  std::vector<Found> found;
  for (const ChartReference& r : facts.references)
    for (const TextSpan& s : r.spans)
      found.push_back({s.line, s.column, s.length, r.chart});
  return found;
}

// Chart 12 with a root line, a cross reference and two continuation numbers; the 17 beside
// position 8 comes from chartLines. Each call builds the lines anew, so a test may edit them
// freely.
std::vector<std::string> chartPage() {
  std::vector<std::string> lines = render_test::chartLines(12, "John Doe-8");
  // Two blanks after the 8 are the most that the recogniser accepts. They put the 3 in column 58,
  // so the span is 59 columns long.
  render_test::placeAt(lines[5], 0,
                       "Number 1 on this chart is the same as no. 8  on "
                       "chart no. 3");
  // Position 3 (line 47, column 3) is a cross reference to chart 7.
  render_test::placeAt(lines[49], 13, "This person is the same person");
  render_test::placeAt(lines[50], 13, "as no. 14 on chart no. 7");
  // Position 15 continues on chart 12345 (five digits fill 128 to 132).
  render_test::placeAt(lines[59], 90, "BORN:");
  render_test::placeAt(lines[59], 128, "12345");
  return lines;
}

TEST(RecognizePage, ChartPageAndTheChartNumbersOnIt) {
  PageFacts facts = recognizePage(textOf(chartPage(), true));
  EXPECT_EQ(PageKind::kChart, facts.kind);
  EXPECT_EQ(12, facts.chart);
  EXPECT_EQ(U"Mary Ann Whitfield", facts.person);
  EXPECT_EQ(3, facts.rootChart);
  EXPECT_EQ(8, facts.rootPosition);
  EXPECT_EQ((std::vector<Found>{{5, 0, 59, 3},
                                {49, 13, 30, 7},
                                {50, 13, 24, 7},
                                {9, 130, 2, 17},
                                {59, 128, 5, 12345}}),
            spansOf(facts));
}

// A page laid out as the chart lays it (its template, its position table,
// the places of a cross reference and of a continuation number beside a box)
// shows that the renderer's copy of the table agrees: every box is found.
TEST(RecognizePage, EveryBoxOfTheChartsPositionTable) {
  // The test places neither the title nor the BORN: labels, and recognition needs both, so they
  // have to come from resetChartPage.
  chart::ChartPage page;
  chart::resetChartPage(page);
  chart::placeText(page, 3, 116, "Chart no. 1", 100);
  std::vector<Found> expected;
  std::vector<Found> continuations;
  for (int position = 2; position <= chart::kPositions; ++position) {
    const chart::PositionEntry& at = chart::positionEntry(position);
    // Each box gets its own number, 102 to 115, so that two boxes mixed up would show. The
    // variable does not hide the namespace of the same name, because lookup before :: ignores
    // variables.
    const int chart = 100 + position;
    const std::string second = "as no. 9 on chart no. " + std::to_string(chart);
    chart::placeText(page, at.line + 2, at.column + 10,
                     "This person is the same person", 100);
    chart::placeText(page, at.line + 3, at.column + 10, second.c_str(), 100);
    expected.push_back({at.line + 2, at.column + 10, 30, chart});
    expected.push_back(
        {at.line + 3, at.column + 10, static_cast<int>(second.size()), chart});
    // The blank and three digits fill columns 87 + 41 = 128 to 131, so the number itself starts in
    // 129.
    if (position >= 8) {  // "%4d" beside the box
      chart::placeText(page, at.line + 1, at.column + 41,
                       (" " + std::to_string(chart + 100)).c_str(), 100);
      continuations.push_back({at.line + 1, at.column + 42, 3, chart + 100});
    }
  }
  expected.insert(expected.end(), continuations.begin(), continuations.end());
  std::vector<std::string> lines;
  for (int i = 0; i < chart::kChartLines; ++i)
    lines.emplace_back(page.lines[i], page.lengths[i]);
  const PageFacts facts = recognizePage(textOf(lines, true));
  EXPECT_EQ(PageKind::kChart, facts.kind);
  EXPECT_EQ(expected, spansOf(facts));
}

// Only a last hyphen with nothing but digits behind it starts a RIN, so the one in "Jean-Luc"
// stays. For "-12" the cut falls at the start and leaves an empty name.
TEST(RecognizePage, PersonOneWithoutTheRin) {
  const std::pair<const char*, const char*> cases[] = {
      {"Mary Ann Whitfield-1", "Mary Ann Whitfield"},
      {"Mary Ann Whitfield", "Mary Ann Whitfield"},  // -R 0
      {"Jean-Luc Picard-65535", "Jean-Luc Picard"},
      {"-12", ""},
      {"", ""},
  };
  for (const auto& [printed, name] : cases) {
    std::vector<std::string> lines = chartPage();
    lines[31] = "   1 -" + std::string(printed);
    // Fills up to column 42, past the last name column 41. The subtraction is unsigned, so
    // `printed` may have at most 37 characters.
    lines[31] += std::string(43 - lines[31].size(), '-');
    std::u32string person = recognizePage(textOf(lines, true)).person;
    EXPECT_EQ(wide(name), person) << printed;
  }
}

TEST(RecognizePage, TextThatOnlyLooksLikeAChart) {
  struct Case {
    const char* name;
    int line;
    size_t column;
    const char* text;
  };
  const Case cases[] = {
      {"heading moved", 3, 115, "Chart no. 12 "},
      {"heading with more text", 3, 116, "Chart no. 12a"},
      {"no title", 1, 57, "PEDIGREE CHARTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = chartPage();
    lines[c.line].resize(c.column);
    lines[c.line] += c.text;
    EXPECT_EQ(PageKind::kOther, recognizePage(textOf(lines, true)).kind);
  }
  EXPECT_EQ(PageKind::kOther, recognizePage(textOf(chartPage(), false)).kind);
}

TEST(RecognizePage, BrokenReferencesAreNotLinks) {
  std::vector<std::string> lines = chartPage();
  // Columns 51 and 52 hold the end of "chart", so the literal "on chart no. " no longer matches.
  lines[5].replace(51, 2, "on");        // "8on chart": not the root line
  lines[50].replace(13, 2, "As");       // not the cross reference
  lines[9].replace(128, 4, "17 ");      // not right-aligned
  lines[59].replace(88, 7, "       ");  // no BORN label
  EXPECT_TRUE(recognizePage(textOf(lines, true)).references.empty());
}

TEST(RecognizePage, NotesAndIndexPages) {
  PageFacts notes = recognizePage(textOf(
      {std::string(34, ' ') + "Page 2 of notes for chart no. 17", ""}, false));
  EXPECT_EQ(PageKind::kNotes, notes.kind);
  EXPECT_EQ(17, notes.chart);
  EXPECT_EQ(2, notes.notesPage);

  const std::string name = "Whitfield, Mary Ann              ";  // 33
  // Name lines are read from row 4 on. Normally the RIN ends in column 40 and the chart number in
  // 45. In the third name line both end one column further left, so it matches with one lost
  // column and 17 starts in 43. The x in the last stands where the chart number must begin, so
  // that line gives nothing.
  const std::vector<std::string> index = {
      std::string(24, ' ') + "INDEX OF NAMES ON PEDIGREE CHART",
      std::string(80, '='),
      "Name                                  RIN Chrt           Born",
      std::string(80, '-'),
      name + "       1    1    4 JUL 1872",
      name + "   65535 1234",
      name.substr(0, 31) + "       12   17",  // a name byte printed nothing
      name + "      12 x 17",
  };
  PageFacts facts = recognizePage(textOf(index, false));
  EXPECT_EQ(PageKind::kIndex, facts.kind);
  EXPECT_EQ(
      (std::vector<Found>{{4, 45, 1, 1}, {5, 42, 4, 1234}, {6, 43, 2, 17}}),
      spansOf(facts));
}

}  // namespace
}  // namespace render

// The layout of a chart on hostile data: whatever the texts, each stays
// whole inside its own box and no two boxes' texts meet.
#include "typeset/chart_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "typeset/side_pages.h"

namespace typeset {
namespace {

// Whole pieces are added until the length is reached, then the end is cut to exactly that many
// bytes, not letters. The cut may fall inside a UTF-8 character, so check piece and length
// together. An empty piece never ends the loop unless the length is 0.
std::string repeated(const std::string& piece, std::size_t length) {
  std::string out;
  while (out.size() < length) out += piece;
  return out.substr(0, length);
}

// A place of six levels, 200 characters.
const std::string kLongPlace =
    "Sankt Johann im Pongau, Bezirk Sankt Johann im Pongau, "
    "Salzburg Land, Republik Österreich, Mitteleuropa, " +
    repeated("Kontinentaleuropa ", 200 - 104);

// Birth and death share the place, so each box must fit it more than once.
PersonText person(const std::string& name, const std::string& place) {
  PersonText p;
  p.name = name;
  p.birth = {"b.", "ABT 29 FEB 1850/1851", place};
  p.death = {"d.", "BET 1 JAN 1900 AND 31 DEC 1910", place};
  return p;
}

// Each position is shown in full, and the spouse's RIN is set, which adds a sixteenth box. The
// numbers are near the top of their ranges, so that their printed forms are wide too. showRins
// keeps its default, true.
ChartView fullChart(const std::string& name, const std::string& place) {
  ChartView chart;
  chart.chartNo = 32767;
  chart.generation = 32765;
  chart.hasRootLine = true;
  chart.rootChart = 32000;
  chart.rootPosition = 15;
  chart.spouseRin = 65534;
  chart.spouse = person(name, place);
  for (int i = 0; i < 15; ++i) {
    PositionView& at = chart.positions[i];
    at.position = i + 1;
    at.rin = 65535;
    at.inFull = true;
    at.person = person(name, place);
    // The same rule as in viewChart: person 1 and the fathers, who stand at even positions. Index
    // 1 is position 2 and index 13 is position 14.
    if (i == 0 || i % 2 == 1) at.marriage = {"m.", "1 JAN 1875", place};
    // Indexes 7 to 14 are positions 8 to 15, the last of the four generations.
    if (i >= 7) {
      at.continued = true;
      at.continuationChart = 32767;
      at.continuationQueued = true;
    }
  }
  return chart;
}

// Starts from the full chart, so the root line and the spouse stay. Each position refers to a
// different chart, 30001 to 30015, so a link can be traced to its box. Continuations are switched
// off, as their links would upset the count.
ChartView crossReferences() {
  ChartView chart = fullChart("Maria Anna Schmidt", "Wien");
  for (PositionView& at : chart.positions) {
    at.inFull = false;
    at.crossReference = true;
    at.refChart = 30000 + at.position;
    at.refPosition = at.position;
    at.continued = false;
  }
  return chart;
}

// Only person 1 exists, with a name and neither dates nor places. The spouse's RIN stays 0, so no
// box is expected for a spouse.
ChartView emptyBoxes() {
  ChartView chart;
  chart.chartNo = 1;
  chart.generation = 1;
  for (int i = 0; i < 15; ++i) chart.positions[i].position = i + 1;
  chart.positions[0].rin = 1;
  chart.positions[0].inFull = true;
  chart.positions[0].person.name = "A";
  return chart;
}

// Every run inside the page, a run of a box inside that box, boxes apart
// and no two runs over each other.
void expectTidy(const PageLayout& page) {
  const Rect sheet{0, 0, page.width, page.height};
  for (std::size_t i = 0; i < page.boxes.size(); ++i) {
    // Starting at i + 1 compares each pair once and no box with itself.
    for (std::size_t j = i + 1; j < page.boxes.size(); ++j) {
      EXPECT_FALSE(page.boxes[i].area.overlaps(page.boxes[j].area))
          << "boxes " << page.boxes[i].position << " and "
          << page.boxes[j].position;
    }
  }
  for (std::size_t i = 0; i < page.texts.size(); ++i) {
    const TextRun& run = page.texts[i];
    EXPECT_TRUE(sheet.contains(run.extent)) << run.text;
    // The number is an index into page.boxes, not a chart position. A negative one marks a run
    // outside the boxes, which must then keep clear of all of them.
    if (run.box >= 0) {
      EXPECT_TRUE(page.boxes[run.box].area.contains(run.extent))
          << run.text << " leaves box " << page.boxes[run.box].position;
    } else {
      for (const Box& box : page.boxes) {
        EXPECT_FALSE(box.area.overlaps(run.extent))
            << run.text << " over box " << box.position;
      }
    }
    for (std::size_t j = i + 1; j < page.texts.size(); ++j) {
      EXPECT_FALSE(run.extent.overlaps(page.texts[j].extent))
          << run.text << " | " << page.texts[j].text;
    }
  }
}

// The words must stand within a single run. A text that was shortened, or divided between two
// runs, is not found, and this is how the tests notice a text that did not stay whole.
bool shows(const PageLayout& page, const std::string& words) {
  for (const TextRun& run : page.texts) {
    if (run.text.find(words) != std::string::npos) return true;
  }
  return false;
}

TEST(ChartLayoutTest, HostileTextsStayWholeInsideTheirBoxes) {
  // The piece is 39 bytes long, because its one umlaut takes two. Three pieces make 117 bytes and
  // the cut leaves "Bar" of the fourth, so no character is split.
  const std::string longName =
      repeated("Bartholomäus Maximilian Friedrich von ", 120);
  struct Case {
    const char* what;
    ChartView chart;
    std::string name;
    std::string place;
  };
  const Case cases[] = {
      {"120 letters and six levels", fullChart(longName, kLongPlace), longName,
       kLongPlace},
      {"right to left", fullChart("שרה בת אברהם כהן", "ירושלים, ישראל"),
       "שרה בת אברהם כהן", "ירושלים, ישראל"},
      {"Arabic", fullChart("فاطمة بنت محمد العلي", "القاهرة، مصر"),
       "فاطمة بنت محمد العلي", "القاهرة، مصر"},
      {"CJK", fullChart("山田 太郎 左衛門", "東京都千代田区丸の内一丁目"),
       "山田 太郎 左衛門", "東京都千代田区丸の内一丁目"},
      {"Greek and Cyrillic", fullChart("Αλέξανδρος Παπαδόπουλος", "Москва"),
       "Αλέξανδρος Παπαδόπουλος", "Москва"},
  };
  const Typesetter typesetter;
  for (const Case& c : cases) {
    for (const PaperSize& paper : {kLetter, kA4}) {
      SCOPED_TRACE(std::string(c.what) +
                   (paper.width == kA4.width ? " A4" : " Letter"));
      const PageLayout page = layoutChart(typesetter, c.chart, paper);
      ASSERT_EQ(16u, page.boxes.size());  // fifteen and the spouse's
      expectTidy(page);
      for (int position = 1; position <= 15; ++position) {
        const std::string number = std::to_string(position) + "  ";
        // The expected text comes from nameWithRin itself, so for the Hebrew and Arabic names it
        // includes the left-to-right mark before "-65535".
        EXPECT_TRUE(shows(page, number + nameWithRin(c.name, 65535, true)))
            << position;
      }
      EXPECT_TRUE(shows(page, "b. ABT 29 FEB 1850/1851, " + c.place));
      EXPECT_TRUE(shows(page, "m. 1 JAN 1875, " + c.place));
      EXPECT_TRUE(shows(page, "d. BET 1 JAN 1900 AND 31 DEC 1910, " + c.place));
    }
  }
}

TEST(ChartLayoutTest, LinksLeadToTheChartsTheyName) {
  const Typesetter typesetter;
  const PageLayout refs = layoutChart(typesetter, crossReferences(), kLetter);
  expectTidy(refs);
  // Fifteen cross references and the root line.
  ASSERT_EQ(16u, refs.links.size());
  // Sixteen links with sixteen different targets mean that no chart is linked twice and none is
  // left out.
  std::set<int> targets;
  for (const LinkArea& link : refs.links) {
    targets.insert(link.chartNo);
    bool under = false;  // the link covers the text that names its chart
    for (const TextRun& run : refs.texts) {
      if (run.extent.overlaps(link.area) &&
          run.text.find("chart no. " + std::to_string(link.chartNo)) !=
              std::string::npos) {
        under = true;
      }
    }
    EXPECT_TRUE(under) << link.chartNo;
  }
  EXPECT_EQ(16u, targets.size());  // 30001..30015 and 32000
  EXPECT_TRUE(targets.count(32000));
  EXPECT_TRUE(shows(refs, "the same person as no. 15 on chart no. 30015"));

  // A continuation that the generation limit kept out is no link.
  ChartView limited = fullChart("A B", "C");
  // The root line carries a link of its own and would hide what is tested here. With it gone and
  // no cross references on a full chart, only continuations could still make links.
  limited.hasRootLine = false;
  for (PositionView& at : limited.positions) at.continuationQueued = false;
  const PageLayout page = layoutChart(typesetter, limited, kLetter);
  EXPECT_TRUE(page.links.empty());
  EXPECT_TRUE(shows(page, "would continue on chart no. 32767"));
}

TEST(ChartLayoutTest, EmptyBoxesAreDrawnAndHoldOnlyTheirNumbers) {
  const Typesetter typesetter;
  const PageLayout page = layoutChart(typesetter, emptyBoxes(), kLetter);
  expectTidy(page);
  ASSERT_EQ(15u, page.boxes.size());  // no spouse, no spouse's box
  // One comparison checks both ways: box 1 must not be empty and each other box must be.
  for (const Box& box : page.boxes) EXPECT_EQ(box.position != 1, box.empty);
  EXPECT_TRUE(shows(page, "1  A-1"));
  // An event without date and place must not leave its bare label behind.
  EXPECT_FALSE(shows(page, "b. "));
}

TEST(NotesLayoutTest, LinesBecomeParagraphsWithTheirLabelsApart) {
  // The lines try each boundary: a blank at the start that yields no paragraph, two lines joined
  // by a space, a label after a blank, and a label directly after another paragraph's line.
  const std::vector<std::string> lines = {
      "",
      "From the diary that he kept",
      "in the drawer of his bench.",
      "",
      "Occupation: Carpenter",
      "Buried: 12 MAR 1900, Salem",
      "and later moved.",
      "Note (1900): not a label",
  };
  const std::vector<NoteParagraph> paragraphs = noteParagraphs(lines);
  ASSERT_EQ(3u, paragraphs.size());
  EXPECT_EQ("", paragraphs[0].label);
  EXPECT_EQ("From the diary that he kept in the drawer of his bench.",
            paragraphs[0].text);
  EXPECT_EQ("Occupation:", paragraphs[1].label);
  EXPECT_TRUE(paragraphs[1].afterBlank);
  EXPECT_EQ("Buried:", paragraphs[2].label);
  // "Note (1900):" is no label: the line runs on.
  EXPECT_EQ("12 MAR 1900, Salem and later moved. Note (1900): not a label",
            paragraphs[2].text);
}

TEST(NotesLayoutTest, LongNotesFlowOverPagesWithoutLosingALine) {
  ChartView chart = emptyBoxes();
  chart.chartNo = 7;
  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) {
    // Each line has 180 bytes after its number, enough to wrap, and the blank after it keeps it
    // from being joined to the next.
    lines.push_back("Line " + std::to_string(i) + " " +
                    repeated("of a long note that wraps ", 180));
    lines.push_back("");
  }
  chart.notes.push_back({1, 1, "A-1", lines});
  const Typesetter typesetter;
  const std::vector<PageLayout> pages = layoutNotes(typesetter, chart, kLetter);
  ASSERT_GT(pages.size(), 2u);
  int shown = 0;
  for (const PageLayout& page : pages) {
    expectTidy(page);
    EXPECT_TRUE(shows(page, "Notes for chart no. 7"));
    for (const TextRun& run : page.texts) {
      // rfind with position 0 tests whether the text starts with "Line ". Only the run holding a
      // text's first line counts, so a note continued on the next page is not counted twice.
      if (run.text.rfind("Line ", 0) == 0 && run.firstLine == 0) ++shown;
    }
  }
  EXPECT_EQ(400, shown);
}

TEST(IndexLayoutTest, EntriesAreSortedOnceEachAndLinkToTheirCharts) {
  std::vector<IndexEntry> entries;
  // Chart 1 comes twice, so twelve entries go in and three of them are duplicates; nine must come
  // out.
  for (const int chart : {3, 1, 2, 1}) {
    for (const char* surname : {"Zander", "Ärger", "Abel"}) {
      IndexEntry e;
      // The key is plain lower-case ASCII. Compared by its bytes, the name with the umlaut would
      // land after "Zander" instead of between "Abel" and "Zander".
      e.sortKey = std::string(surname) == "Ärger" ? "arger" : surname;
      e.sortKey[0] = static_cast<char>(std::tolower(e.sortKey[0]));
      e.name = std::string(surname) + ", Jo-" + std::to_string(chart);
      e.birth = {"b.", "1850", "Boston"};
      e.chartNo = chart;
      entries.push_back(e);
    }
  }
  const Typesetter typesetter;
  const std::vector<PageLayout> pages =
      layoutIndex(typesetter, entries, kLetter);
  ASSERT_EQ(1u, pages.size());
  expectTidy(pages[0]);
  std::vector<std::string> order;
  for (const TextRun& run : pages[0].texts) order.push_back(run.text);
  // Stops the test before the fixed indexes below could reach past the end.
  ASSERT_EQ(10u, order.size());  // the heading and nine entries
  // The entry shows the birth date without its place, "Boston". Entries 1 to 3 are Abel on charts
  // 1 to 3, 4 to 6 Ärger and 7 to 9 Zander.
  EXPECT_EQ("Abel, Jo-1  b. 1850  chart 1", order[1]);
  EXPECT_EQ("Ärger, Jo-1  b. 1850  chart 1", order[4]);
  EXPECT_EQ("Zander, Jo-3  b. 1850  chart 3", order[9]);
  ASSERT_EQ(9u, pages[0].links.size());
  // Links follow the order of the entries and the heading has none, so link 0 belongs to text 1
  // and link 8 to text 9.
  EXPECT_EQ(1, pages[0].links[0].chartNo);
  EXPECT_EQ(3, pages[0].links[8].chartNo);
}

}  // namespace
}  // namespace typeset

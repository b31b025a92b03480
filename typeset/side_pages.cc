/*
 * Turns what a chart holds into paragraphs and flows them into pages of notes or of the index. For
 * notes, a person's lines are joined into labelled paragraphs, each becomes a flow item under the
 * person's heading, and flowPages() sets the items in two columns. For the index, entries are
 * gathered chart by chart, then sorted, cleared of doubles and turned into items for three
 * columns. The sort has to see the entries of all charts together, so indexItems() comes after the
 * last indexEntries().
 */
#include "typeset/side_pages.h"

#include <algorithm>
#include <tuple>

#include "person_search/folding.h"
#include "typeset/flow_layout.h"

namespace typeset {
namespace {

constexpr std::size_t kLongestLabel = 40;
constexpr double kNotesSize = 9;
constexpr double kIndexSize = 7.5;

std::string folded(std::string_view text) {
  std::string out;
  for (const std::string& word : person_search::foldedWords(text)) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

FlowItem item(std::string markup, std::string text, double size) {
  FlowItem out;
  out.paragraph.markup = std::move(markup);
  out.paragraph.text = std::move(text);
  out.size = size;
  return out;
}

}  // namespace

// Works in one pass with two flags. "Buried: Leeds", "in 1850", "", "A farmer" give {"Buried:",
// "Leeds in 1850", false} and {"", "A farmer", true}.
std::vector<NoteParagraph> noteParagraphs(
    const std::vector<std::string>& lines) {
  std::vector<NoteParagraph> out;
  bool open = false;  // the last paragraph takes the next line
  bool blank = false;
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      open = false;
      // Empty lines ahead of the first paragraph leave no mark, since there is nothing to set a
      // gap from.
      blank = !out.empty();
      continue;
    }
    LabelledLine split = splitLabel(line);
    if (open && split.label.empty()) {
      out.back().text += " " + split.text;
      continue;
    }
    out.push_back({std::move(split.label), std::move(split.text), blank});
    open = true;
    blank = false;
  }
  return out;
}

// The label keeps its colon and the text starts after the space: "Buried: Leeds" has its colon at
// 6 and gives "Buried:" and "Leeds". A line without ": ", or with more than 40 bytes before it,
// comes back whole as text.
LabelledLine splitLabel(const std::string& line) {
  const std::size_t colon = line.find(": ");
  if (colon == std::string::npos || colon == 0 || colon > kLongestLabel) {
    return {"", line};
  }
  // A label is words of letters: "Occupation", "Buried", "Source 1".
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // Punctuation before the colon marks a sentence that happens to hold one, so the line stays
    // plain text.
    if (c == '.' || c == ',' || c == ';' || c == '(' || c == ')') {
      return {"", line};
    }
  }
  return {line.substr(0, colon + 1), line.substr(colon + 2)};
}

std::vector<PageLayout> layoutNotes(const Typesetter& typesetter,
                                    const ChartView& chart,
                                    const PaperSize& paper) {
  if (chart.notes.empty()) return {};
  std::vector<FlowItem> items;
  for (const NotesView& person : chart.notes) {
    const std::string head =
        person.name + "  [no. " + std::to_string(person.position) + "]";
    FlowItem title = item(escapeMarkup(head), head, kNotesSize + 1);
    title.paragraph.bold = true;
    title.gapBefore = kNotesSize;
    // Keeps a person's heading from standing alone at the foot of a column.
    title.keepWithNext = true;
    title.paragraph.link = chart.chartNo;
    items.push_back(std::move(title));
    for (const NoteParagraph& paragraph : noteParagraphs(person.lines)) {
      std::string markup = escapeMarkup(paragraph.text);
      if (!paragraph.label.empty()) {
        markup = "<b>" + escapeMarkup(paragraph.label) + "</b> " + markup;
      }
      // The plain text must say the same as the markup, label included, as both describe one
      // paragraph.
      FlowItem entry =
          item(std::move(markup),
               paragraph.label.empty() ? paragraph.text
                                       : paragraph.label + " " + paragraph.text,
               kNotesSize);
      // At size 9 the gap is 7.2 points after an empty line and 2.25 otherwise.
      entry.gapBefore = kNotesSize * (paragraph.afterBlank ? 0.8 : 0.25);
      items.push_back(std::move(entry));
    }
  }
  FlowFrame frame;
  frame.columns = 2;
  frame.kind = PageKind::kNotes;
  frame.chartNo = chart.chartNo;
  const int chartNo = chart.chartNo;
  // The typesetter is held by reference and must outlive the frame; the paper and chart number are
  // copies. The heading is set across the full width between the margins, above both columns.
  frame.heading = [&typesetter, paper, chartNo](PageLayout& page, int pageNo) {
    Paragraph heading;
    heading.text = "Notes for chart no. " + std::to_string(chartNo) +
                   ", page " + std::to_string(pageNo);
    heading.markup = escapeMarkup(heading.text);
    heading.bold = true;
    heading.link = chartNo;
    return placeParagraph(typesetter, heading, 13, kPageMargin, kPageMargin,
                          paper.width - 2 * kPageMargin, page) +
           6;
  };
  return flowPages(typesetter, items, paper, frame);
}

std::vector<IndexEntry> indexEntries(const ChartView& chart) {
  std::vector<IndexEntry> out;
  for (const PositionView& at : chart.positions) {
    if (!at.inFull) continue;
    IndexEntry entry;
    // \x01 sorts below a space and every letter, so all of "smith" come before "smith jones".
    // Without a surname the key starts with \x01 and the entry goes to the front.
    entry.sortKey =
        folded(at.person.surname) + '\x01' + folded(at.person.given);
    std::string name = at.person.surname.empty() ? "????" : at.person.surname;
    if (!at.person.given.empty()) name += ", " + at.person.given;
    // The title stays with the name as the chart shows it.
    const std::size_t title = at.person.name.find(at.person.surname);
    // With surname "Smith" and given name "John", the name "John Smith Jr." leaves " Jr." and
    // gives "Smith, John, Jr.". The test for an empty surname is needed because find() of an empty
    // string succeeds at 0.
    if (!at.person.surname.empty() && title != std::string::npos) {
      const std::string rest =
          at.person.name.substr(title + at.person.surname.size());
      if (!rest.empty() && rest.front() == ' ') name += "," + rest;
    }
    entry.name = nameWithRin(name, at.rin, chart.showRins);
    entry.birth = at.person.birth;
    entry.death = at.person.death;
    entry.chartNo = chart.chartNo;
    out.push_back(std::move(entry));
  }
  return out;
}

// Equal keys must be neighbours for unique() to drop them, hence the sort first. The stable sort
// means that of several equal entries the first one given stays, with its dates. A person on two
// charts keeps two entries, as the chart number is part of the key.
std::vector<FlowItem> indexItems(std::vector<IndexEntry> entries) {
  const auto key = [](const IndexEntry& e) {
    return std::tie(e.sortKey, e.name, e.chartNo);
  };
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const IndexEntry& a, const IndexEntry& b) {
                     return key(a) < key(b);
                   });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [&](const IndexEntry& a, const IndexEntry& b) {
                              return key(a) == key(b);
                            }),
                entries.end());
  std::vector<FlowItem> items;
  items.reserve(entries.size());
  for (const IndexEntry& e : entries) {
    // The dates alone, as the index of the report has them; the places
    // stand on the chart the entry leads to.
    std::string text = e.name;
    for (const EventText* event : {&e.birth, &e.death}) {
      if (event->date.empty()) continue;
      text += "  " + event->label + " " + event->date;
    }
    text += "  chart " + std::to_string(e.chartNo);
    // The markup is made before the text is moved away in the next statement.
    std::string markup = escapeMarkup(text);
    FlowItem entry = item(std::move(markup), std::move(text), kIndexSize);
    entry.keepWhole = true;
    entry.gapBefore = 1.5;
    entry.paragraph.link = e.chartNo;
    items.push_back(std::move(entry));
  }
  return items;
}

// The frame's heading refers to `typesetter`, so the caller must keep it alive for as long as the
// frame is used.
FlowFrame indexFrame(const Typesetter& typesetter, const PaperSize& paper) {
  FlowFrame frame;
  frame.columns = 3;
  frame.kind = PageKind::kIndex;
  frame.heading = [&typesetter, paper](PageLayout& page, int pageNo) {
    Paragraph heading;
    heading.text = "Index of names, page " + std::to_string(pageNo);
    heading.markup = escapeMarkup(heading.text);
    heading.bold = true;
    return placeParagraph(typesetter, heading, 13, kPageMargin, kPageMargin,
                          paper.width - 2 * kPageMargin, page) +
           6;
  };
  return frame;
}

std::vector<PageLayout> layoutIndex(const Typesetter& typesetter,
                                    std::vector<IndexEntry> entries,
                                    const PaperSize& paper) {
  return flowPages(typesetter, indexItems(std::move(entries)), paper,
                   indexFrame(typesetter, paper));
}

}  // namespace typeset

/*
 * Lays one chart out as a page: a heading, four columns of boxes, the lines between them and, for
 * some charts, a spouse box. geometryOf turns the paper size into columns once, and boxArea
 * derives the place of each position from that, so boxes and lines meet without consulting each
 * other. The words of a position are gathered as paragraphs and fitBox finds their size. A box
 * goes onto the page before its text, because the runs carry its index.
 */
#include "typeset/chart_layout.h"

#include <algorithm>

#include "typeset/box_fitting.h"

namespace typeset {
namespace {

constexpr double kMargin = 28;
// The columns start at 28 + 50 = 78, a fixed place that does not follow the measured height of the
// heading.
constexpr double kHeading = 50;
constexpr double kColumnGap = 14;
constexpr double kBoxGap = 5;
// The shares add up to 1.00, so four columns and three gaps fill the width between the margins.
// Raise one and another has to give.
constexpr double kColumnShare[4] = {0.23, 0.24, 0.25, 0.28};
// The tallest box of each generation, and its largest type.
constexpr double kTallest[4] = {118, 112, 104, 96};
constexpr double kLargest[4] = {9.5, 9, 8.5, 8};
constexpr double kSpouseHeight = 40;
constexpr double kSpouseGap = 22;

// The parents of position n are 2n and 2n + 1, so the columns hold 1, then 2 and 3, then 4 to 7,
// then 8 to 15.
int generationOf(int position) {
  return position >= 8 ? 3 : position >= 4 ? 2 : position >= 2 ? 1 : 0;
}

std::string chartLink(int chartNo) {
  return "chart no. " + std::to_string(chartNo);
}

Paragraph plain(std::string text, double scale = 1) {
  Paragraph p;
  // The escaping comes first, as the next line moves the text away.
  p.markup = escapeMarkup(text);
  p.text = std::move(text);
  p.scale = scale;
  return p;
}

// "b. 5 MAR 1850, Boston, Suffolk": one run of type, so that a page holds
// few of them.
Paragraph eventParagraph(const EventText& event) {
  std::string words = event.date;
  // The comma is set only between a date and a place; a place alone follows the label directly.
  if (!event.place.empty()) {
    if (!words.empty()) words += ", ";
    words += event.place;
  }
  return plain(event.label + " " + words, 0.92);
}

std::vector<Paragraph> positionParagraphs(const ChartView& chart,
                                          const PositionView& at) {
  std::vector<Paragraph> out;
  const std::string number = std::to_string(at.position);
  const std::string name = nameWithRin(at.person.name, at.rin, chart.showRins);
  Paragraph head;
  // One run of type: the number set apart by space alone.
  head.markup = number + "  " + escapeMarkup(name);
  head.text = number + "  " + name;
  head.bold = true;
  out.push_back(std::move(head));
  // A cross reference stands in for the events and the continuation, hence the early return.
  if (at.crossReference) {
    Paragraph ref =
        plain("the same person as no. " + std::to_string(at.refPosition) +
                  " on " + chartLink(at.refChart),
              0.9);
    ref.italic = true;
    ref.link = at.refChart;
    out.push_back(std::move(ref));
    return out;
  }
  if (!at.person.birth.empty()) out.push_back(eventParagraph(at.person.birth));
  if (!at.marriage.empty()) out.push_back(eventParagraph(at.marriage));
  if (!at.person.death.empty()) out.push_back(eventParagraph(at.person.death));
  if (at.continued) {
    Paragraph next =
        plain((at.continuationQueued ? "continued on " : "would continue on ") +
                  chartLink(at.continuationChart),
              0.9);
    next.bold = true;
    // The "would continue on" wording gets no link.
    if (at.continuationQueued) next.link = at.continuationChart;
    out.push_back(std::move(next));
  }
  return out;
}

struct Geometry {
  double left[4];
  double width[4];
  double top;
  double height;
};

Geometry geometryOf(const PaperSize& paper) {
  Geometry g;
  const double usable = paper.width - 2 * kMargin - 3 * kColumnGap;
  double x = kMargin;
  for (int i = 0; i < 4; ++i) {
    g.left[i] = x;
    g.width[i] = usable * kColumnShare[i];
    x += g.width[i] + kColumnGap;
  }
  g.top = kMargin + kHeading;
  g.height = paper.height - g.top - kMargin;
  return g;
}

Rect boxArea(const Geometry& g, int position) {
  const int generation = generationOf(position);
  const int first = 1 << generation;
  const double slot = g.height / first;
  const double height = std::min(slot - kBoxGap, kTallest[generation]);
  const double middle = g.top + slot * (position - first + 0.5);
  return {g.left[generation], middle - height / 2, g.width[generation], height};
}

void addHeading(const Typesetter& typesetter, const ChartView& chart,
                const PaperSize& paper, PageLayout& page) {
  const double width = paper.width - 2 * kMargin;
  Paragraph title = plain("Chart no. " + std::to_string(chart.chartNo));
  title.bold = true;
  double y = kMargin;
  y += placeParagraph(typesetter, title, 15, kMargin, y, width * 0.6, page);
  Paragraph generation =
      plain("Person 1 is of generation " + std::to_string(chart.generation));
  y += placeParagraph(typesetter, generation, 8.5, kMargin, y, width, page);
  if (chart.hasRootLine) {
    Paragraph root = plain("No. 1 on this chart is the same as no. " +
                           std::to_string(chart.rootPosition) + " on " +
                           chartLink(chart.rootChart));
    root.italic = true;
    root.link = chart.rootChart;
    placeParagraph(typesetter, root, 9, kMargin, y + 2, width, page);
  }
}

void addLines(const Geometry& g, PageLayout& page) {
  // Ends at 7, whose parents 14 and 15 stand in the last column. A child's slot spans the two
  // slots of its parents, so its middle meets their upright line halfway.
  for (int position = 1; position < 8; ++position) {
    const Rect child = boxArea(g, position);
    const Rect father = boxArea(g, 2 * position);
    const Rect mother = boxArea(g, 2 * position + 1);
    const double childY = child.y + child.height / 2;
    const double fatherY = father.y + father.height / 2;
    const double motherY = mother.y + mother.height / 2;
    const double bend = child.right() + kColumnGap / 2;
    page.lines.push_back({child.right(), childY, bend, childY});
    page.lines.push_back({bend, fatherY, bend, motherY});
    page.lines.push_back({bend, fatherY, father.x, fatherY});
    page.lines.push_back({bend, motherY, mother.x, motherY});
  }
}

}  // namespace

PageLayout layoutChart(const Typesetter& typesetter, const ChartView& chart,
                       const PaperSize& paper) {
  PageLayout page;
  page.width = paper.width;
  page.height = paper.height;
  page.kind = PageKind::kChart;
  page.chartNo = chart.chartNo;
  const Geometry g = geometryOf(paper);
  addHeading(typesetter, chart, paper, page);
  addLines(g, page);
  for (const PositionView& at : chart.positions) {
    const Rect area = boxArea(g, at.position);
    const bool shown = at.inFull || at.crossReference;
    page.boxes.push_back({area, at.position, !shown});
    const int index = static_cast<int>(page.boxes.size()) - 1;
    std::vector<Paragraph> paragraphs;
    if (shown) {
      paragraphs = positionParagraphs(chart, at);
    } else {
      Paragraph number = plain(std::to_string(at.position));
      // The tag is added after plain has escaped the number, or it would be escaped too. The plain
      // text stays without it.
      number.markup =
          "<span foreground=\"#999999\">" + number.markup + "</span>";
      paragraphs.push_back(std::move(number));
    }
    fitBox(typesetter, area, index, paragraphs,
           kLargest[generationOf(at.position)], page);
  }
  // The first entry is taken to be position 1, so the list must not be empty.
  const PositionView& root = chart.positions[0];
  if (chart.spouseRin && root.inFull) {
    const Rect first = boxArea(g, 1);
    // Position 1 is alone in its column, which leaves the space below its box for the spouse. That
    // box is recorded as position 0, outside the numbering of the ancestors.
    const Rect area{first.x, first.bottom() + kSpouseGap, first.width,
                    kSpouseHeight};
    page.boxes.push_back({area, 0, false});
    std::vector<Paragraph> paragraphs;
    Paragraph label = plain("Spouse of no. 1", 0.85);
    label.italic = true;
    paragraphs.push_back(std::move(label));
    Paragraph name =
        plain(nameWithRin(chart.spouse.name, chart.spouseRin, chart.showRins));
    name.bold = true;
    paragraphs.push_back(std::move(name));
    fitBox(typesetter, area, static_cast<int>(page.boxes.size()) - 1,
           paragraphs, kLargest[0], page);
    page.lines.push_back({first.x + first.width / 2, first.bottom(),
                          first.x + first.width / 2, area.y});
  }
  return page;
}

}  // namespace typeset

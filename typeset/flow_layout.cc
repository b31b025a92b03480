/*
 * Pours paragraphs down the columns of as many pages as they need, splitting them between lines.
 * flowPages hands the items in order to one Flow, whose page, column and height reached carry over
 * from each item to the next. Each piece of a paragraph becomes a run that names its lines, and
 * take() gives the pages up at the end. Breaks found while measuring must come out the same when
 * drawn, so both use one style and one width.
 */
#include "typeset/flow_layout.h"

#include <algorithm>

#include "typeset/glyph_work.h"

namespace typeset {
namespace {

constexpr double kColumnGap = 18;

TextStyle styleOf(const FlowItem& item) {
  TextStyle style;
  style.size = item.size * item.paragraph.scale;
  style.bold = item.paragraph.bold;
  style.italic = item.paragraph.italic;
  style.autoDirection = true;
  return style;
}

// Pango counts in units of 1/PANGO_SCALE point, hence the divisions. A layout has at least one
// line even for empty text, so callers may use front() and back().
std::vector<LineBox> linesOf(PangoLayout* layout) {
  const GlyphWork work;
  std::vector<LineBox> lines;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    lines.push_back(
        {static_cast<double>(logical.y) / PANGO_SCALE,
         static_cast<double>(logical.y + logical.height) / PANGO_SCALE});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return lines;
}

class Flow {
 public:
  Flow(const Typesetter& typesetter, const PaperSize& paper,
       const FlowFrame& frame)
      : typesetter_(typesetter), paper_(paper), frame_(frame) {
    // Letter, 792 wide, in two columns: (792 - 72 - 18) / 2 = 351 points each.
    columnWidth_ =
        (paper.width - 2 * kPageMargin - (frame.columns - 1) * kColumnGap) /
        frame.columns;
  }

  // Places one item at the height reached, moving to new columns as it needs them. With `measured`
  // null the item is shaped here, and its runs share that layout.
  void add(const FlowItem& item, double nextHeight,
           const std::vector<LineBox>* measured) {
    const TextStyle style = styleOf(item);
    std::shared_ptr<PangoLayout> layout;
    std::vector<LineBox> own;
    if (!measured) {
      layout = typesetter_.layout(item.paragraph.markup, style, columnWidth_);
      own = linesOf(layout.get());
      measured = &own;
    }
    const std::vector<LineBox>& lines = *measured;
    const double whole = lines.back().bottom - lines.front().top;
    if (pages_.empty()) newColumn();
    // The gap only parts an item from what stands above it, so it is dropped at the top of a
    // column.
    if (y_ > top_) y_ += item.gapBefore;
    // `nextHeight` is an estimate from the next item's size: 8 points reserve 20.8.
    const double needed = whole + (item.keepWithNext ? nextHeight : 0);
    // At the top of a column moving on gains nothing, so an item taller than a column is split
    // after all.
    if ((item.keepWhole || item.keepWithNext) && y_ + needed > bottom() &&
        y_ > top_) {
      newColumn();
    }
    std::size_t first = 0;
    while (first < lines.size()) {
      std::size_t last = first;
      while (last < lines.size() &&
             y_ + (lines[last].bottom - lines[first].top) <= bottom()) {
        ++last;
      }
      if (last == first) {
        if (y_ > top_) {
          newColumn();
          continue;
        }
        last = first + 1;  // a line taller than a column still goes in
      }
      TextRun run;
      run.markup = item.paragraph.markup;
      run.text = item.paragraph.text;
      run.style = style;
      run.shaped = layout;
      run.x = x_;
      run.y = y_;
      run.width = columnWidth_;
      run.firstLine = static_cast<int>(first);
      // -1 lets the drawing show the whole layout at once instead of walking its lines.
      run.lineCount = first == 0 && last == lines.size()
                          ? -1
                          : static_cast<int>(last - first);
      const double height = lines[last - 1].bottom - lines[first].top;
      run.extent = {x_, y_, columnWidth_, height};
      if (item.paragraph.link) {
        // A paragraph split between columns gets a link area for each of its pieces.
        pages_.back().links.push_back({run.extent, item.paragraph.link});
      }
      pages_.back().texts.push_back(std::move(run));
      y_ += height;
      first = last;
      if (first < lines.size()) newColumn();
    }
  }

  std::vector<PageLayout> take() { return std::move(pages_); }

 private:
  double bottom() const { return paper_.height - kPageMargin; }

  // The empty test comes first, so the first call leaves column_ alone. With two columns the
  // second call moves to column 1 and the third opens a page.
  void newColumn() {
    if (pages_.empty() || ++column_ >= frame_.columns) {
      PageLayout page;
      page.width = paper_.width;
      page.height = paper_.height;
      page.kind = frame_.kind;
      page.chartNo = frame_.chartNo;
      pages_.push_back(std::move(page));
      // The page is already in pages_, so the heading can add its texts to it; all its columns
      // start below that height.
      const double heading =
          frame_.heading(pages_.back(), static_cast<int>(pages_.size()));
      top_ = kPageMargin + heading;
      column_ = 0;
    }
    x_ = kPageMargin + column_ * (columnWidth_ + kColumnGap);
    y_ = top_;
  }

  const Typesetter& typesetter_;
  const PaperSize& paper_;
  const FlowFrame& frame_;
  double columnWidth_ = 0;
  std::vector<PageLayout> pages_;
  int column_ = 0;
  double x_ = 0;
  double y_ = 0;
  double top_ = 0;
};

}  // namespace

// Must agree with the width Flow computes, or items measured beforehand would break differently
// when drawn.
double columnWidth(const PaperSize& paper, int columns) {
  return (paper.width - 2 * kPageMargin - (columns - 1) * kColumnGap) / columns;
}

std::vector<LineBox> measureItem(const Typesetter& typesetter,
                                 const FlowItem& item, double width) {
  const LayoutPtr layout =
      typesetter.layout(item.paragraph.markup, styleOf(item), width);
  return linesOf(layout.get());
}

std::vector<PageLayout> flowPages(
    const Typesetter& typesetter, const std::vector<FlowItem>& items,
    const PaperSize& paper, const FlowFrame& frame,
    const std::vector<std::vector<LineBox>>* measured) {
  Flow flow(typesetter, paper, frame);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A heading keeps a line or so of what follows with it.
    const double next = i + 1 < items.size() ? items[i + 1].size * 2.6 : 0;
    // `measured` is read by the item's index, so it needs an entry for every item, in the same
    // order.
    flow.add(items[i], next, measured ? &(*measured)[i] : nullptr);
  }
  return flow.take();
}

}  // namespace typeset

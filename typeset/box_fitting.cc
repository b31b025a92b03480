/*
 * Sets paragraphs in type and adds them to a page as placed runs and link areas. placeParagraph
 * does so once at a given size, while fitBox tries smaller and smaller sizes in a scratch list.
 * The page is touched only when a size is settled, so abandoned attempts leave nothing on it.
 */
#include "typeset/box_fitting.h"

#include <algorithm>

namespace typeset {
namespace {

constexpr double kStep = 0.5;
constexpr double kParagraphGap = 0.12;  // of the size

TextStyle styleOf(const Paragraph& paragraph, double size) {
  TextStyle style;
  style.size = size * paragraph.scale;
  style.bold = paragraph.bold;
  style.italic = paragraph.italic;
  return style;
}

TextRun runOf(const Paragraph& paragraph, const TextStyle& style,
              LayoutPtr layout, double x, double y, double width,
              int boxIndex) {
  const TextExtent extent = Typesetter::extent(layout.get());
  TextRun run;
  run.shaped = std::move(layout);
  run.markup = paragraph.markup;
  run.text = paragraph.text;
  run.style = style;
  run.x = x;
  run.y = y;
  run.width = width;
  run.extent = {x + extent.x, y + extent.y, extent.width, extent.height};
  run.box = boxIndex;
  return run;
}

void addRun(PageLayout& page, TextRun run, int link) {
  // The link area is the run's measured extent, so it is read before the run is moved away.
  if (link) page.links.push_back({run.extent, link});
  page.texts.push_back(std::move(run));
}

}  // namespace

double placeParagraph(const Typesetter& typesetter, const Paragraph& paragraph,
                      double size, double x, double y, double width,
                      PageLayout& page, int boxIndex) {
  const TextStyle style = styleOf(paragraph, size);
  TextRun run =
      runOf(paragraph, style, typesetter.layout(paragraph.markup, style, width),
            x, y, width, boxIndex);
  // Reaches from y to the bottom of the ink, and must be taken before the run is moved.
  const double height = run.extent.bottom() - y;
  addRun(page, std::move(run), paragraph.link);
  return height;
}

double fitBox(const Typesetter& typesetter, const Rect& box, int boxIndex,
              const std::vector<Paragraph>& paragraphs, double largest,
              PageLayout& page) {
  const double width = box.width - 2 * kBoxPadding;
  const double room = box.height - 2 * kBoxPadding;
  std::vector<TextRun> runs;
  double size = largest;
  for (;; size -= kStep) {
    runs.clear();
    // At size 3.0 the test is 2.5 < 2.5, false, so 2.5 is still tried. There 2.0 < 2.5 ends the
    // search, and the runs are kept however tall they are.
    const bool last = size - kStep < kSmallestSize;
    double y = 0;
    for (const Paragraph& paragraph : paragraphs) {
      const TextStyle style = styleOf(paragraph, size);
      LayoutPtr layout = typesetter.layout(paragraph.markup, style, width);
      const TextExtent extent = Typesetter::extent(layout.get());
      // A paragraph's ink may start above its top (a tall accent).
      const double top = y - std::min(0.0, extent.y);
      runs.push_back(runOf(paragraph, style, std::move(layout),
                           box.x + kBoxPadding, box.y + kBoxPadding + top,
                           width, boxIndex));
      y = top + extent.y + extent.height + size * kParagraphGap;
      if (y - size * kParagraphGap > room && !last) break;
    }
    // The count tells a full pass from one that broke off early. The gap after the last paragraph
    // is not held against the room.
    if (runs.size() == paragraphs.size() &&
        (y - size * kParagraphGap <= room || last)) {
      break;
    }
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    addRun(page, std::move(runs[i]), paragraphs[i].link);
  }
  return size;
}

}  // namespace typeset

/*
 * Draws a laid out page with cairo, either straight onto a context or into a recording to be
 * replayed later. Connectors go first, then boxes, then text, so that a box's fill covers any line
 * running under it and the words stay on top.
 */
#include "typeset/page_drawing.h"

#include "typeset/glyph_work.h"

namespace typeset {
namespace {

constexpr double kBoxLine = 0.8;
constexpr double kConnector = 0.6;

void drawBox(cairo_t* cr, const Box& box) {
  // Plain rectangles: a page of them is written far faster than of
  // rounded ones, and reads as well.
  cairo_rectangle(cr, box.area.x, box.area.y, box.area.width, box.area.height);
  // Tested before the position, so an empty spouse's box is faint too.
  if (box.empty) {
    cairo_set_source_rgb(cr, 0.98, 0.98, 0.98);
  } else if (box.position == 0) {
    cairo_set_source_rgb(cr, 0.97, 0.96, 0.93);
  } else {
    cairo_set_source_rgb(cr, 0.95, 0.97, 1.0);
  }
  // Keeps the path for the outline, which is stroked after the fill so that its inner half is not
  // painted over.
  cairo_fill_preserve(cr);
  if (box.empty) {
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
  } else {
    cairo_set_source_rgb(cr, 0.25, 0.35, 0.5);
  }
  cairo_set_line_width(cr, kBoxLine);
  cairo_stroke(cr);
}

void drawText(cairo_t* cr, const Typesetter& typesetter, const TextRun& run) {
  std::shared_ptr<PangoLayout> layout = run.shaped;
  // The same markup, style and width give the same breaks, which firstLine and lineCount rely on.
  if (!layout) layout = typesetter.layout(run.markup, run.style, run.width);
  if (run.lineCount < 0) {
    cairo_move_to(cr, run.x, run.y);
    pango_cairo_show_layout(cr, layout.get());
    return;
  }
  // Lines [firstLine, firstLine + lineCount) with the first one's top at y.
  PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
  int line = 0;
  double top = 0;
  do {
    if (line >= run.firstLine + run.lineCount) break;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    if (line == run.firstLine) {
      top = static_cast<double>(logical.y) / PANGO_SCALE;
    }
    if (line >= run.firstLine) {
      const double baseline =
          static_cast<double>(pango_layout_iter_get_baseline(iter)) /
          PANGO_SCALE;
      // Pango draws a line from its baseline, counted here from the layout's top: with top 30,
      // baseline 39 and run.y 100 it lands at 109. logical.x keeps the shift of a line that does
      // not start at the left edge.
      cairo_move_to(cr, run.x + static_cast<double>(logical.x) / PANGO_SCALE,
                    run.y + baseline - top);
      pango_cairo_show_layout_line(cr,
                                   pango_layout_iter_get_line_readonly(iter));
    }
    ++line;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
}

}  // namespace

void drawPage(cairo_t* cr, const Typesetter& typesetter,
              const PageLayout& page) {
  const GlyphWork work;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.35, 0.42, 0.55);
  cairo_set_line_width(cr, kConnector);
  for (const Segment& s : page.lines) {
    cairo_move_to(cr, s.x0, s.y0);
    cairo_line_to(cr, s.x1, s.y1);
  }
  // One stroke for all the connectors, gathered in a single path.
  cairo_stroke(cr);
  for (const Box& box : page.boxes) drawBox(cr, box);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const TextRun& run : page.texts) drawText(cr, typesetter, run);
  cairo_restore(cr);
}

SurfacePtr recordPage(const Typesetter& typesetter, const PageLayout& page) {
  const cairo_rectangle_t extents{0, 0, page.width, page.height};
  SurfacePtr surface(
      cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
  // Held over the context's whole life; drawPage takes it again inside, which one thread may do.
  const GlyphWork work;
  cairo_t* cr = cairo_create(surface.get());
  drawPage(cr, typesetter, page);
  cairo_destroy(cr);
  return surface;
}

}  // namespace typeset

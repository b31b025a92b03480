#include "render/sheet_painter.h"

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "render/charset.h"

namespace render {
namespace {

// Characters of one line printed in one pitch, ready for cairo; kept from
// run to run so that its buffers are made once per sheet.
struct Run {
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;

  void clear() {
    utf8.clear();
    glyphs.clear();
    clusters.clear();
  }
};

// The font set for one pitch, and where its baseline stands in a line.
struct Pitch {
  int advance = 0;
  double size = 0;
  double baseline = 0;  // below the top of a line of `height`...
  double height = 0;    // ... this high
};

void showRun(cairo_t* cr, const Run& run) {
  if (run.glyphs.empty()) return;
  cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()),
                         run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                         run.clusters.data(),
                         static_cast<int>(run.clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
}

// Selects the font size of `advance` unless it is in force already; the
// baseline centres the font's ascent and descent in a line of `height`.
void usePitch(cairo_t* cr, Pitch& pitch, int advance, int height,
              const MonospaceFont& font) {
  if (pitch.advance == advance && pitch.height == height) return;
  pitch.advance = advance;
  pitch.height = height;
  pitch.size = advance / font.emAdvance();
  cairo_set_font_size(cr, pitch.size);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  pitch.baseline = (height + extents.ascent - extents.descent) / 2;
}

// Draws the glyphs [begin, end) of `line`, which share one pitch.
void paintRun(cairo_t* cr, const PrintedLine& line, size_t begin, size_t end,
              const MonospaceFont& font, Pitch& pitch, Run& run) {
  usePitch(cr, pitch, line.glyphs[begin].advance, line.height, font);
  const double baseline = kTopMargin + line.top + pitch.baseline;
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  run.clear();
  for (size_t i = begin; i < end; ++i) {
    const Glyph& glyph = line.glyphs[i];
    if (glyph.code == U' ') continue;
    const size_t before = run.utf8.size();
    run.utf8 += platform::codePointToUtf8(glyph.code);
    double x = kLeftMargin + glyph.x;
    run.glyphs.push_back(
        cairo_glyph_t{font.glyphIndex(scaled, glyph.code), x, baseline});
    run.clusters.push_back(
        cairo_text_cluster_t{static_cast<int>(run.utf8.size() - before), 1});
  }
  showRun(cr, run);
}

}  // namespace

void paintSheet(cairo_t* cr, const Sheet& sheet, const MonospaceFont& font) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_font_face(cr, font.face());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  Pitch pitch;
  Run run;
  for (const PrintedLine& line : sheet.lines) {
    size_t begin = 0;
    for (size_t i = 1; i <= line.glyphs.size(); ++i) {
      if (i == line.glyphs.size() ||
          line.glyphs[i].advance != line.glyphs[begin].advance) {
        paintRun(cr, line, begin, i, font, pitch, run);
        begin = i;
      }
    }
  }
}

}  // namespace render

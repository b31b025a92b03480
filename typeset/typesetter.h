#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Proportional type laid out with Pango: shaping, font fallback for every
// script, and line breaking at a given width. Sizes and positions are in
// points. One typesetter belongs to one thread; each holds its own font map.
namespace typeset {

struct GObjectUnref {
  void operator()(void* object) const;
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// How a paragraph is set: the font size, weight and the alignment of its
// lines. Right-to-left text runs from the right edge by itself.
struct TextStyle {
  double size = 8;
  bool bold = false;
  bool italic = false;
  bool alignRight = false;
  // The paragraph's direction from its first strong letter (a right-to-left
  // paragraph then runs from the right edge); else left to right, with
  // right-to-left runs inside it.
  bool autoDirection = false;
};

// A laid out paragraph's logical extent, in points from its top left.
struct TextExtent {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  int lines = 0;
};

// Pango markup for `text`: the characters that markup reads escaped.
std::string escapeMarkup(std::string_view text);

// Typesetters on several threads may draw at once (glyph_work.h). cairo
// keeps one font for each face, size, scale and set of options, shared by
// every thread, and breaks when one thread lets go of such a font's last
// reference while another takes it up. So no font a typesetter's layouts
// used is let go until the typesetter goes: it holds them, and its fonts
// have the PDF's font options, so that a PDF, a recording of a page, an SVG
// picture or an image at one point a pixel draws with those very fonts and
// makes none of its own.
class Typesetter {
 public:
  Typesetter();
  ~Typesetter();
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;

  // `markup` set in `style`, its lines broken at `width` (between words,
  // inside a word only when the word alone is wider).
  LayoutPtr layout(std::string_view markup, const TextStyle& style,
                   double width) const;
  static TextExtent extent(PangoLayout* layout);

  // Pages are also drawn as pictures of `scale` pixels a point, which draw
  // with cairo fonts of that scale: from now on those are held as well, for
  // every font a layout uses.
  void keepFontsAt(double scale);

 private:
  // Holds every font a layout has used (and its fonts at the picture
  // scale) until the typesetter goes.
  void pinFonts(PangoLayout* layout) const;
  void keepScaled(PangoFont* font) const;
  void noteGlyphs(PangoFont* font, const PangoGlyphString* glyphs) const;

  PangoFontMap* fontMap_;
  PangoContext* context_;
  double pictureScale_ = 0;  // 0: no pictures
  mutable std::unordered_set<PangoFont*> pinned_;
  mutable std::vector<cairo_scaled_font_t*> scaled_;  // at pictureScale_
  // The glyphs laid out, by the cairo font each one is drawn with.
  mutable std::unordered_map<cairo_scaled_font_t*, std::vector<bool>> seen_;
};

}  // namespace typeset

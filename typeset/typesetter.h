#pragma once

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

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

 private:
  // Holds every font a layout has used until the typesetter goes: a font
  // whose last reference drops while another thread draws with the same
  // cairo font breaks cairo's font caches.
  void pinFonts(PangoLayout* layout) const;

  PangoFontMap* fontMap_;
  PangoContext* context_;
  mutable std::unordered_set<PangoFont*> pinned_;
};

}  // namespace typeset

#pragma once

#include <cairo.h>

#include <string>
#include <vector>

// The fixed-pitch font that the pages are drawn in, found through fontconfig
// (DejaVu Sans Mono, or the system's monospace font).
namespace render {

class MonospaceFont {
 public:
  // Looks the font up; when no fixed-pitch font is installed, `ok()` is false
  // and `error()` tells so.
  MonospaceFont();
  ~MonospaceFont();
  MonospaceFont(const MonospaceFont&) = delete;
  MonospaceFont& operator=(const MonospaceFont&) = delete;

  bool ok() const { return face_ != nullptr; }
  const std::string& error() const { return error_; }
  cairo_font_face_t* face() const { return face_; }
  // The advance of one character at font size 1, measured once.
  double emAdvance() const { return emAdvance_; }
  const std::string& file() const { return file_; }
  // The index of the font's glyph for `code` (0 when it has none), looked up
  // through `scaled`, a scaled font of this face. A glyph the font has, of a
  // character of the Basic Multilingual Plane, is looked up only once.
  unsigned long glyphIndex(cairo_scaled_font_t* scaled, char32_t code) const;

 private:
  cairo_font_face_t* face_ = nullptr;
  double emAdvance_ = 0.6;
  std::string file_;
  std::string error_;
  // Glyph indexes by character code; 0 for a character not looked up yet or
  // one that the font lacks (index 0 is its "missing glyph"), which is looked
  // up again each time.
  mutable std::vector<unsigned long> glyphs_;
};

}  // namespace render

/*
 * Asks fontconfig for a fixed-pitch font, makes a cairo face from the match and measures its
 * advance once. If no such font is found, the face stays null and only the error text is set.
 * Glyph lookups go through cairo and are remembered in a table indexed by character code.
 */
#include "render/monospace_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include "platform/utf8.h"
#include "render/charset.h"

namespace render {
namespace {

constexpr const char* kFontPattern = "DejaVu Sans Mono,monospace:spacing=mono";

// The advance of "M" at size 1, from a throw-away scaled font.
double measureEmAdvance(cairo_font_face_t* face) {
  cairo_matrix_t size;
  cairo_matrix_t identity;
  // Measured at size 1000 with metric hinting off, so the advance is not rounded to whole pixels:
  // 602 gives 0.602 at size 1. If cairo reports no advance, 0.6 stands in.
  cairo_matrix_init_scale(&size, 1000, 1000);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* font =
      cairo_scaled_font_create(face, &size, &identity, options);
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(font, "M", &extents);
  cairo_scaled_font_destroy(font);
  cairo_font_options_destroy(options);
  return extents.x_advance > 0 ? extents.x_advance / 1000 : 0.6;
}

}  // namespace

MonospaceFont::MonospaceFont() {
  FcPattern* pattern =
      FcNameParse(reinterpret_cast<const FcChar8*>(kFontPattern));
  // Both substitutions have to be made before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  int spacing = 0;
  FcChar8* file = nullptr;
  // fontconfig returns the nearest font it has, which may be a proportional one, so the match's
  // own spacing decides.
  if (match == nullptr ||
      FcPatternGetInteger(match, FC_SPACING, 0, &spacing) != FcResultMatch ||
      spacing != FC_MONO) {
    error_ = "No fixed-pitch font is installed\n";
    if (match != nullptr) FcPatternDestroy(match);
    return;
  }
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // Copied while the match is alive, since the string belongs to it.
    file_ = reinterpret_cast<const char*>(file);
  }
  face_ = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);  // the face keeps its own reference
  emAdvance_ = measureEmAdvance(face_);
}

unsigned long MonospaceFont::glyphIndex(cairo_scaled_font_t* scaled,
                                        char32_t code) const {
  // A stored 0 does not count as an answer and leads to a new lookup.
  if (code < glyphs_.size() && glyphs_[code] != 0) return glyphs_[code];
  std::string utf8 = platform::codePointToUtf8(code);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  unsigned long index = 0;
  // With glyphs null on entry, cairo allocates the array, which is freed below whatever the
  // outcome.
  if (cairo_scaled_font_text_to_glyphs(
          scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
          &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count > 0) {
    index = glyphs[0].index;
  }
  cairo_glyph_free(glyphs);
  constexpr char32_t kCached = 0x10000;  // the Basic Multilingual Plane
  if (code < kCached) {
    // Grows only as far as the highest code seen: U+2500 makes 9473 entries, and the limit above
    // keeps it to 65536.
    if (glyphs_.size() <= code) glyphs_.resize(code + 1, 0);
    glyphs_[code] = index;
  }
  return index;
}

MonospaceFont::~MonospaceFont() {
  if (face_ != nullptr) cairo_font_face_destroy(face_);
}

}  // namespace render

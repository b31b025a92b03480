#include "typeset/typesetter.h"

#include <cairo-pdf.h>
#include <glib.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>

#include "typeset/glyph_work.h"

namespace typeset {
namespace {

// Noto Sans covers Latin, Greek, Cyrillic, Hebrew and Arabic, DejaVu Sans
// what it lacks, Droid Sans Fallback the CJK ideographs and kana; fontconfig
// finds any other face for what none of them has.
constexpr const char* kFamilies = "Noto Sans, DejaVu Sans, Droid Sans Fallback";

double points(int pangoUnits) {
  return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// The font options of a PDF surface: no hinting, exact advances, and the
// rest as the PDF sets them. Fonts made with them are the very cairo fonts
// that the PDF (and a recording, an SVG picture or an image at one point a
// pixel) draws with, so that drawing makes no cairo font of its own.
cairo_font_options_t* pdfFontOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_t* pdf =
      cairo_pdf_surface_create_for_stream(nullptr, nullptr, 1, 1);
  cairo_surface_get_font_options(pdf, options);
  cairo_surface_destroy(pdf);
  return options;
}

}  // namespace

void GObjectUnref::operator()(void* object) const {
  if (object) g_object_unref(object);
}

std::string escapeMarkup(std::string_view text) {
  gchar* escaped =
      g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

Typesetter::Typesetter()
    : fontMap_(pango_cairo_font_map_new()),
      context_(pango_font_map_create_context(fontMap_)) {
  // One unit is one point, and glyphs keep their exact advances, so that a
  // paragraph breaks the same way on every surface it is drawn on.
  pango_cairo_context_set_resolution(context_, 72.0);
  cairo_font_options_t* options = pdfFontOptions();
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
  pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
  // The font map reads fontconfig's configuration on a thread of its own;
  // waiting for it here keeps that thread from outliving the typesetter.
  pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(fontMap_));
}

Typesetter::~Typesetter() {
  for (cairo_scaled_font_t* font : scaled_) cairo_scaled_font_destroy(font);
  for (PangoFont* font : pinned_) g_object_unref(font);
  g_object_unref(context_);
  // Its fonts and fontsets let go now, not whenever the last reference to
  // the map goes.
  pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap_));
  g_object_unref(fontMap_);
}

LayoutPtr Typesetter::layout(std::string_view markup, const TextStyle& style,
                             double width) const {
  const GlyphWork work;
  LayoutPtr layout(pango_layout_new(context_));
  PangoFontDescription* font = pango_font_description_from_string(kFamilies);
  pango_font_description_set_size(
      font, static_cast<int>(style.size * PANGO_SCALE + 0.5));
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  if (style.italic) pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_auto_dir(layout.get(), style.autoDirection);
  if (style.alignRight)
    pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
  pango_layout_set_markup(layout.get(), markup.data(),
                          static_cast<int>(markup.size()));
  pinFonts(layout.get());
  return layout;
}

void Typesetter::keepFontsAt(double scale) {
  pictureScale_ = scale;
  for (PangoFont* font : pinned_) keepScaled(font);
}

// The cairo font that a picture at pictureScale_ draws `font` with: the
// same face, size and options, at that scale.
void Typesetter::keepScaled(PangoFont* font) const {
  if (pictureScale_ <= 0 || !PANGO_IS_CAIRO_FONT(font)) return;
  cairo_scaled_font_t* own =
      pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (!own) return;
  cairo_matrix_t fontMatrix;
  cairo_matrix_t ctm;
  cairo_scaled_font_get_font_matrix(own, &fontMatrix);
  cairo_scaled_font_get_ctm(own, &ctm);
  cairo_matrix_scale(&ctm, pictureScale_, pictureScale_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_get_font_options(own, options);
  scaled_.push_back(cairo_scaled_font_create(
      cairo_scaled_font_get_font_face(own), &fontMatrix, &ctm, options));
  cairo_font_options_destroy(options);
}

void Typesetter::pinFonts(PangoLayout* layout) const {
  for (GSList* line = pango_layout_get_lines_readonly(layout); line;
       line = line->next) {
    const auto* laid = static_cast<const PangoLayoutLine*>(line->data);
    for (GSList* run = laid->runs; run; run = run->next) {
      const auto* item = static_cast<const PangoGlyphItem*>(run->data);
      PangoFont* font = item->item->analysis.font;
      if (!font) continue;
      if (pinned_.insert(font).second) {
        g_object_ref(font);
        keepScaled(font);
      }
      noteGlyphs(font, item->glyphs);
    }
  }
}

// The glyphs this typesetter lays out for the first time, counted for the
// room left in cairo's cache of glyphs.
void Typesetter::noteGlyphs(PangoFont* font,
                            const PangoGlyphString* glyphs) const {
  if (!PANGO_IS_CAIRO_FONT(font)) return;
  cairo_scaled_font_t* scaled =
      pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (!scaled) return;
  std::vector<bool>& seen = seen_[scaled];
  if (seen.empty()) seen.resize(1u << 16);
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyph glyph = glyphs->glyphs[i].glyph;
    if (glyph >= seen.size() || seen[glyph]) continue;
    seen[glyph] = true;
    noteGlyph(scaled, glyph, pictureScale_ > 0 ? 2 : 1);
  }
}

TextExtent Typesetter::extent(PangoLayout* layout) {
  const GlyphWork work;
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_extents(layout, &ink, &logical);
  // What the glyphs cover and the lines' own height, together.
  const int x0 = std::min(ink.x, logical.x);
  const int y0 = std::min(ink.y, logical.y);
  const int x1 = std::max(ink.x + ink.width, logical.x + logical.width);
  const int y1 = std::max(ink.y + ink.height, logical.y + logical.height);
  return {points(x0), points(y0), points(x1 - x0), points(y1 - y0),
          pango_layout_get_line_count(layout)};
}

}  // namespace typeset

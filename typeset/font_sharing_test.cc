// Pages are drawn on several threads with no lock, which is sound only
// while drawing makes and lets go of no cairo font of its own: each surface
// a page is drawn on must draw with the typesetter's own fonts, and a
// picture at another scale with fonts the typesetter holds.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "typeset/typesetter.h"

namespace typeset {
namespace {

cairo_status_t discard(void*, const unsigned char*, unsigned int) {
  return CAIRO_STATUS_SUCCESS;
}

// Latin in three styles, Hebrew, Greek and CJK: fonts from every face the
// typesetter falls back on.
std::vector<LayoutPtr> layouts(const Typesetter& typesetter) {
  std::vector<LayoutPtr> out;
  const std::string markup =
      "Wiśniewski <b>Żółkiewski</b> <i>Łódź</i> שרה כהן Αλέξανδρος 山田太郎";
  for (const double size : {8.0, 6.5}) {
    TextStyle style;
    style.size = size;
    out.push_back(typesetter.layout(markup, style, 400));
    style.bold = true;
    out.push_back(typesetter.layout(markup, style, 60));
  }
  return out;
}

// The cairo font of every run of the layouts.
std::vector<cairo_scaled_font_t*> runFonts(const std::vector<LayoutPtr>& laid) {
  std::vector<cairo_scaled_font_t*> fonts;
  for (const LayoutPtr& layout : laid) {
    for (GSList* line = pango_layout_get_lines_readonly(layout.get()); line;
         line = line->next) {
      const auto* l = static_cast<const PangoLayoutLine*>(line->data);
      for (GSList* run = l->runs; run; run = run->next) {
        PangoFont* font =
            static_cast<const PangoGlyphItem*>(run->data)->item->analysis.font;
        fonts.push_back(
            pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
      }
    }
  }
  return fonts;
}

// The font a context on `surface` draws with when given `font`.
cairo_scaled_font_t* drawnWith(cairo_surface_t* surface,
                               cairo_scaled_font_t* font, double scale) {
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_set_scaled_font(cr, font);
  cairo_scaled_font_t* used =
      cairo_scaled_font_reference(cairo_get_scaled_font(cr));
  cairo_destroy(cr);
  return used;
}

TEST(FontSharingTest, EverySurfaceAPageIsDrawnOnUsesTheTypesettersFonts) {
  const Typesetter typesetter;
  const std::vector<LayoutPtr> laid = layouts(typesetter);
  const std::vector<cairo_scaled_font_t*> fonts = runFonts(laid);
  ASSERT_GE(fonts.size(), 8u);
  const cairo_rectangle_t extents{0, 0, 612, 792};
  const std::vector<std::pair<const char*, std::function<cairo_surface_t*()>>>
      surfaces = {
          {"recording",
           [&] {
             return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA,
                                                   &extents);
           }},
          {"pdf",
           [] {
             return cairo_pdf_surface_create_for_stream(discard, nullptr, 612,
                                                        792);
           }},
          {"svg",
           [] {
             return cairo_svg_surface_create_for_stream(discard, nullptr, 612,
                                                        792);
           }},
          {"image",
           [] { return cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8); }},
      };
  for (const auto& [name, make] : surfaces) {
    cairo_surface_t* surface = make();
    for (cairo_scaled_font_t* font : fonts) {
      ASSERT_NE(nullptr, font);
      cairo_scaled_font_t* used = drawnWith(surface, font, 1);
      EXPECT_EQ(font, used) << name;
      cairo_scaled_font_destroy(used);
    }
    cairo_surface_destroy(surface);
  }
}

// A font that only its user holds has one reference left once cairo's own
// cache of the last font made has moved on to another.
unsigned int heldBesidesUs(cairo_scaled_font_t* font) {
  cairo_matrix_t unrelated;
  cairo_matrix_init_scale(&unrelated, 777, 777);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_destroy(cairo_scaled_font_create(
      cairo_scaled_font_get_font_face(font), &unrelated, &identity, options));
  cairo_font_options_destroy(options);
  return cairo_scaled_font_get_reference_count(font) - 1;
}

TEST(FontSharingTest, APictureAtItsScaleDrawsWithFontsTheTypesetterHolds) {
  constexpr double kScale = 150.0 / 72;
  // Kept before the layouts and after them, and not kept.
  for (const int keep : {1, 2, 0}) {
    Typesetter typesetter;
    if (keep == 1) typesetter.keepFontsAt(kScale);
    const std::vector<LayoutPtr> laid = layouts(typesetter);
    if (keep == 2) typesetter.keepFontsAt(kScale);
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    for (cairo_scaled_font_t* font : runFonts(laid)) {
      cairo_scaled_font_t* used = drawnWith(image, font, kScale);
      EXPECT_NE(font, used);
      EXPECT_EQ(keep ? 1u : 0u, heldBesidesUs(used)) << "keep " << keep;
      cairo_scaled_font_destroy(used);
    }
    cairo_surface_destroy(image);
  }
}

}  // namespace
}  // namespace typeset

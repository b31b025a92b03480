// Glyph work goes alone once the glyphs laid out might fill cairo's cache,
// and a thread that holds it may take it again (a page drawn lays out a
// paragraph anew inside its own drawing).
#include "typeset/glyph_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "typeset/typesetter.h"

namespace typeset {
namespace {

TEST(GlyphWorkTest, ManyGlyphsMakeTheWorkGoAloneAndItNestsOnOneThread) {
  const Typesetter typesetter;
  const LayoutPtr layout = typesetter.layout("Abc", TextStyle{}, 100);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
  PangoFont* font =
      static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font;
  cairo_scaled_font_t* scaled =
      pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  ASSERT_NE(nullptr, scaled);
  // Thirty-two glyphs a page, 200 pages' worth.
  for (unsigned glyph = 0; glyph < 200 * 32; ++glyph) {
    noteGlyph(scaled, glyph, 1);
  }
  ASSERT_TRUE(glyphCacheCrowded());

  std::atomic<bool> entered{false};
  std::thread other;
  {
    const GlyphWork outer;
    {
      const GlyphWork inner;  // no wait for itself
    }
    other = std::thread([&] {
      const GlyphWork work;
      entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered) << "two threads at glyph work at once";
  }
  other.join();
  EXPECT_TRUE(entered);
  // Laying out still works alone.
  EXPECT_GT(Typesetter::extent(typesetter.layout("Def", TextStyle{}, 100).get())
                .width,
            0);
}

}  // namespace
}  // namespace typeset

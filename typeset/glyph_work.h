#pragma once

#include <cairo.h>

// cairo keeps the glyphs it has looked up in one cache of pages for the
// whole process. Once that cache is full it evicts pages of other fonts,
// and a thread that evicts a page of a font that another thread holds while
// waiting for the cache deadlocks with it. So threads look glyphs up
// together only while the glyphs laid out so far leave the cache room to
// spare, and one at a time once they might not.
namespace typeset {

// Held while this thread looks glyphs up: lays out, measures, draws or
// writes text. Shared while the cache has room, alone after. A thread may
// hold it again inside itself.
class GlyphWork {
 public:
  GlyphWork();
  ~GlyphWork();
  GlyphWork(const GlyphWork&) = delete;
  GlyphWork& operator=(const GlyphWork&) = delete;
};

// Glyph `glyph` of `font` laid out for the first time on this thread, drawn
// by `copies` cairo fonts (its own, and one more for pictures at another
// scale); a PDF also looks it up once more in its face's outlines.
void noteGlyph(cairo_scaled_font_t* font, unsigned glyph, int copies);

// Whether the glyphs noted so far might fill cairo's cache, from then on.
bool glyphCacheCrowded();

}  // namespace typeset

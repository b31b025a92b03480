#include "typeset/glyph_work.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace typeset {
namespace {

// cairo's cache holds at least 256 pages of 32 glyphs of one font. Beyond
// this count the threads that are looking glyphs up at the time finish,
// each adding at most a few pages, before the next work goes alone.
constexpr std::size_t kPagesShared = 128;
constexpr unsigned kGlyphsPerPage = 32;
constexpr unsigned kGlyphs = 1u << 16;

struct Seen {
  std::vector<bool> glyphs = std::vector<bool>(kGlyphs);
  unsigned count = 0;
};

class GlyphPages {
 public:
  void note(cairo_scaled_font_t* font, unsigned glyph, int copies) {
    if (glyph >= kGlyphs) return;
    const std::lock_guard<std::mutex> hold(lock_);
    // The font's own pages, one page more for the glyphs the text layout
    // looks up to measure the font itself.
    if (add(fonts_[font], glyph)) {
      pages_ +=
          static_cast<std::size_t>(copies) * (fonts_[font].count == 1 ? 2 : 1);
    }
    // The PDF's outlines: one font of each face for all sizes.
    if (add(faces_[cairo_scaled_font_get_font_face(font)], glyph)) ++pages_;
    if (pages_ >= kPagesShared) crowded_ = true;
  }

  bool crowded() const { return crowded_; }

 private:
  // True when the glyph takes a new page.
  static bool add(Seen& seen, unsigned glyph) {
    if (seen.glyphs[glyph]) return false;
    seen.glyphs[glyph] = true;
    return seen.count++ % kGlyphsPerPage == 0;
  }

  std::mutex lock_;
  std::unordered_map<cairo_scaled_font_t*, Seen> fonts_;
  std::unordered_map<cairo_font_face_t*, Seen> faces_;
  std::size_t pages_ = 0;
  std::atomic<bool> crowded_{false};
};

GlyphPages& glyphPages() {
  static GlyphPages pages;
  return pages;
}

std::shared_mutex& glyphLock() {
  static std::shared_mutex lock;
  return lock;
}

thread_local int heldDepth = 0;
thread_local bool heldAlone = false;

}  // namespace

GlyphWork::GlyphWork() {
  if (heldDepth++ > 0) return;
  heldAlone = glyphCacheCrowded();
  if (heldAlone) {
    glyphLock().lock();
  } else {
    glyphLock().lock_shared();
  }
}

GlyphWork::~GlyphWork() {
  if (--heldDepth > 0) return;
  if (heldAlone) {
    glyphLock().unlock();
  } else {
    glyphLock().unlock_shared();
  }
}

void noteGlyph(cairo_scaled_font_t* font, unsigned glyph, int copies) {
  glyphPages().note(font, glyph, copies);
}

bool glyphCacheCrowded() { return glyphPages().crowded(); }

}  // namespace typeset

#pragma once

#include <cairo.h>

#include <memory>

#include "typeset/page_layout.h"
#include "typeset/typesetter.h"

// A laid out page drawn on a cairo surface whose unit is one point: boxes
// and lines as vector paths, each paragraph set again by the typesetter at
// the width it was laid out at, so that it breaks as the layout measured.
namespace typeset {

void drawPage(cairo_t* cr, const Typesetter& typesetter,
              const PageLayout& page);

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
  }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// The page drawn into a recording surface: its paths and glyphs, shaped
// once, to be replayed on the PDF (or a picture) by another thread, while
// other threads draw theirs. The recording holds the typesetter's fonts.
SurfacePtr recordPage(const Typesetter& typesetter, const PageLayout& page);

}  // namespace typeset

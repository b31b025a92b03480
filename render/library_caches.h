#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>

// Hands back the caches that cairo and fontconfig keep for the whole process,
// once every font and surface is gone, so that a leak check sees only leaks.
// A program that draws makes one in main before anything else (a test, before
// its fonts), so that it goes last.
namespace render {

class LibraryCaches {
 public:
  LibraryCaches() = default;
  ~LibraryCaches() {
    cairo_debug_reset_static_data();
    FcFini();
  }
  LibraryCaches(const LibraryCaches&) = delete;
  LibraryCaches& operator=(const LibraryCaches&) = delete;
};

}  // namespace render

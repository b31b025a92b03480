#pragma once

#include <cairo.h>

#include "typeset/page_layout.h"
#include "typeset/typesetter.h"

// A laid out page drawn on a cairo surface whose unit is one point: boxes
// and lines as vector paths, each paragraph set again by the typesetter at
// the width it was laid out at, so that it breaks as the layout measured.
namespace typeset {

void drawPage(cairo_t* cr, const Typesetter& typesetter,
              const PageLayout& page);

}  // namespace typeset

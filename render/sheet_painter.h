#pragma once

#include <cairo.h>

#include "render/monospace_font.h"
#include "render/sheet_layout.h"

namespace render {

// Draws one sheet on `cr`, whose user space must be in dots (1/1200 inch)
// with the origin at the sheet's top left corner. Every character is set at
// its own place, in the font scaled so that its advance equals the pitch it
// was printed in; blanks are not drawn.
void paintSheet(cairo_t* cr, const Sheet& sheet, const MonospaceFont& font);

}  // namespace render

#pragma once

#include <string>
#include <vector>

#include "render/monospace_font.h"
#include "render/render_options.h"

// Draws the input (and the index of names) into one PDF, and the PNG files,
// in two passes over the input. The first pass only reads: it counts the
// sheets, finds which pages the selection takes and which chart numbers a
// page of the PDF will carry (exactly one chart page each, so that a link is
// never ambiguous). The second pass draws the selected sheets one at a time
// with their links, destinations and outline entries.
namespace render {

struct RenderOutcome {
  bool ok = false;
  std::vector<std::string> warnings;  // message lines; the PDF is written
  std::string error;                  // when not ok: one message line
};

RenderOutcome renderDocument(const RenderOptions& options,
                             const MonospaceFont& font);

}  // namespace render

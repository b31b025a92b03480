/*
 * Passes a finished report, with its index if there is one, to the renderer and gives the
 * renderer's failures the calling program's name and status 1.
 */
#include "family_file/drawing.h"

#include "platform/fatal.h"

namespace family_file {

void drawCharts(const DrawRequest& request, const render::MonospaceFont& font,
                const std::string& program, const render::WarningSink& warn) {
  // Tested before the renderer is called, so a font that could not be loaded ends the command with
  // no drawing begun.
  if (!font.ok()) platform::fail(1, program + ": " + font.error());
  render::RenderOptions drawing;
  drawing.input = request.report;
  drawing.indexFile = request.index;
  drawing.output = request.output;
  drawing.pngDir = request.pngDir;
  drawing.paper = request.a4 ? render::kA4 : render::kLetter;
  drawing.title = request.title;
  try {
    render::renderDocument(drawing, font, warn, request.stops,
                           request.progress);
  } catch (const platform::FatalError& e) {
    // The renderer's own failure status is not the front door's.
    platform::fail(1, program + ": " + e.message);
  }
}

}  // namespace family_file

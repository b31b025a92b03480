#pragma once

#include <string>

#include "platform/stop_signals.h"
#include "render/monospace_font.h"
#include "render/render_document.h"

// The charts of a run drawn into one PDF with the renderer: the same
// document, links and outline as pedigree-render --index gives.
namespace family_file {

struct DrawRequest {
  std::string report;  // pedigree.rpt
  std::string index;   // pedigree.ndx; empty: no index of names
  std::string output;  // the PDF
  std::string pngDir;  // empty: no PNG files
  bool a4 = false;     // else Letter
  std::string title;   // the PDF's title; empty: none
  // When given, told after each page drawn, and of how many.
  render::PageProgress progress;
  // When given, the work files are registered with it and a stop ends the
  // drawing between pages (platform::Stopped).
  platform::StopSignals* stops = nullptr;
};

// Draws the PDF. Warnings go to `warn`; a failure ends the command
// (FatalError, status 1) with the renderer's message after "PROGRAM: ".
void drawCharts(const DrawRequest& request, const render::MonospaceFont& font,
                const std::string& program, const render::WarningSink& warn);

}  // namespace family_file

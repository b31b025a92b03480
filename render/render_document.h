#pragma once

#include <functional>
#include <string>

#include "platform/stop_signals.h"
#include "render/monospace_font.h"
#include "render/render_options.h"

// Draws the input (and the index of names) into one PDF, and the PNG files,
// in two passes over the input. The first pass only reads: it counts the
// sheets, finds which pages the selection takes and which chart numbers a
// page of the PDF will carry (exactly one chart page each, so that a link is
// never ambiguous). The second pass draws the selected sheets one at a time
// with their links, destinations and outline entries.
namespace render {

// The exit status of pedigree-render after any failure.
inline constexpr int kRenderFailure = 255;

// Takes each warning, one message line, when it is found.
using WarningSink = std::function<void(const std::string&)>;
// Told after each page drawn: how many are drawn, of how many the PDF takes.
using PageProgress = std::function<void(long drawn, long total)>;

// Writes the PDF (and the PNG files). A selection that reaches past the input
// is a warning, handed to `warn`, and the PDF is written all the same. An
// input that cannot be read, a selection that takes no page, or a file or
// directory that cannot be written ends with a platform::FatalError of status
// kRenderFailure and one message line.
//
// With `stops`, the work files (the PDF's and the PNG files' work names) are
// registered with the stop handling while they exist, and a stop ends the
// drawing between two pages (platform::Stopped): the older PDF stays.
// `progress`, when given, is told of each page drawn.
void renderDocument(const RenderOptions& options, const MonospaceFont& font,
                    const WarningSink& warn,
                    platform::StopSignals* stops = nullptr,
                    const PageProgress& progress = {});

}  // namespace render

// pedigree-render: draws "pedigree.rpt" or "pedigree.ndx" as the printer
// would print it, one PDF page (and optionally one PNG) per sheet, with links
// between the charts of a report and an outline of them.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/run_command.h"
#include "platform/stop_signals.h"
#include "render/library_caches.h"
#include "render/monospace_font.h"
#include "render/render_document.h"
#include "render/render_options.h"

namespace {

void render(const render::RenderOptions& options, platform::Console& console) {
  for (const std::string* input : {&options.input, &options.indexFile}) {
    if (!input->empty() && platform::sameFile(*input, options.output)) {
      platform::fail(render::kRenderFailure,
                     "The PDF file " + options.output + " is the input file\n");
    }
  }
  // A stop leaves the older PDF and no work file; the drawing ends at the
  // next page.
  platform::StopSignals stops;
  render::MonospaceFont font;
  if (!font.ok()) platform::fail(render::kRenderFailure, font.error());
  render::renderDocument(
      options, font,
      [&console](const std::string& warning) { console.err(warning); }, &stops);
}

void command(const std::vector<std::string>& args, platform::Console& console) {
  std::string error;
  std::optional<render::RenderOptions> options =
      render::parseRenderArgs(args, error);
  if (!options)
    platform::fail(render::kRenderFailure, error + render::kRenderUsage);
  if (options->help) {
    console.out(render::kRenderUsage);
    console.out(render::kRenderHelp);
  } else if (options->version) {
    console.out("pedigree-render " PEDIGREE_VERSION "\n");
  } else {
    render::LibraryCaches caches;
    render(*options, console);
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::Console console;
  return platform::runCommand(console, [&] {
    command(std::vector<std::string>(argv + 1, argv + argc), console);
    return 0;
  });
}

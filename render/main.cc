// pedigree-render: draws "pedigree.rpt" or "pedigree.ndx" as the printer
// would print it, one PDF page (and optionally one PNG) per sheet, with links
// between the charts of a report and an outline of them.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "render/monospace_font.h"
#include "render/render_document.h"
#include "render/render_options.h"

namespace {

constexpr int kFailure = 255;

// Hands back the caches that cairo and fontconfig keep for the whole process,
// once every font and surface is gone, so that a leak check sees only leaks.
struct LibraryCaches {
  ~LibraryCaches() {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

// True when both paths name one existing file: writing the PDF there would
// destroy the file it is made from.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int run(const render::RenderOptions& options, platform::Console& console) {
  for (const std::string* input : {&options.input, &options.indexFile}) {
    if (!input->empty() && sameFile(*input, options.output)) {
      console.err("The PDF file " + options.output + " is the input file\n");
      return kFailure;
    }
  }
  render::MonospaceFont font;
  if (!font.ok()) {
    console.err(font.error());
    return kFailure;
  }
  render::RenderOutcome outcome = render::renderDocument(options, font);
  for (const std::string& warning : outcome.warnings) console.err(warning);
  if (!outcome.ok) {
    console.err(outcome.error);
    return kFailure;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Console console;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<render::RenderOptions> options =
      render::parseRenderArgs(args, error);
  if (!options) {
    console.err(error);
    console.err(render::kRenderUsage);
    return kFailure;
  }
  if (options->help) {
    console.out(render::kRenderUsage);
    console.out(render::kRenderHelp);
    return 0;
  }
  if (options->version) {
    console.out("pedigree-render " PEDIGREE_VERSION "\n");
    return 0;
  }
  LibraryCaches caches;
  return run(*options, console);
}

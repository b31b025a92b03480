// pedigree-render: draws "pedigree.rpt" or "pedigree.ndx" as the printer
// would print it, one PDF page (and optionally one PNG) per sheet.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "render/document_writer.h"
#include "render/monospace_font.h"
#include "render/printed_page.h"
#include "render/render_options.h"
#include "render/sheet_layout.h"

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

bool readAll(const std::string& path, std::string& bytes) {
  if (!platform::isRegularFile(path)) return false;
  platform::FileReader reader =
      platform::FileReader::open(path, platform::FileMode::kBinary);
  if (!reader.isOpen()) return false;
  for (int c = reader.get(); c >= 0; c = reader.get()) {
    bytes += static_cast<char>(c);
  }
  return true;
}

// True when both paths name one existing file: writing the PDF there would
// destroy the report it is made from.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int run(const render::RenderOptions& options, platform::Console& console) {
  std::string bytes;
  if (!readAll(options.input, bytes)) {
    console.err("Cannot open " + options.input + ".\n");
    return kFailure;
  }
  if (sameFile(options.input, options.output)) {
    console.err("The PDF file " + options.output + " is the input file\n");
    return kFailure;
  }
  render::MonospaceFont font;
  if (!font.ok()) {
    console.err(font.error());
    return kFailure;
  }
  std::vector<render::Sheet> sheets = render::layoutSheets(
      render::interpretPrinterBytes(bytes, {options.charset}), options.paper);
  if (sheets.empty()) sheets.emplace_back();  // a PDF needs one page
  std::string error;
  if (!render::writeDocument(sheets, options.paper, font, options.output,
                             options.pngDir, error)) {
    console.err(error);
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
  LibraryCaches caches;
  return run(*options, console);
}

#include "render/page_walk.h"

#include <utility>

#include "render/input_chunks.h"
#include "render/page_text.h"
#include "render/printed_page.h"

namespace render {
namespace {

bool walkFile(const std::string& path, bool inIndex, const PrinterSetup& setup,
              const Paper& paper,
              const std::function<void(const WalkedPage&)>& visit) {
  InterpretOptions options;
  options.charset = setup.charset;
  options.wrapWidth = setup.hp ? 0 : printWidth(paper);
  Charset start = setup.hp ? Charset::kRoman8 : Charset::kCp437;
  std::vector<Sheet> sheets;
  PrinterStream printer(options, start, [&](PrintedPage&& page) {
    sheets.clear();
    PageFacts facts = recognizePage(pageTextOf(page));
    layoutPage(std::move(page), paper, sheets);
    visit(WalkedPage{sheets, facts, inIndex});
  });
  if (!readChunks(path, [&](std::string_view bytes) { printer.feed(bytes); }))
    return false;
  printer.finish();
  return true;
}

}  // namespace

bool detectPrinter(const std::string& path, PrinterSetup& setup) {
  PclDetector detector;
  bool read = readChunks(
      path, [&detector](std::string_view bytes) { detector.feed(bytes); });
  setup.hp = detector.found();
  return read;
}

bool walkPages(const std::string& report, const std::string& index,
               const PrinterSetup& setup, const Paper& paper,
               const std::function<void(const WalkedPage&)>& visit,
               std::string& failed) {
  if (!walkFile(report, false, setup, paper, visit)) {
    failed = report;
    return false;
  }
  if (!index.empty() && !walkFile(index, true, setup, paper, visit)) {
    failed = index;
    return false;
  }
  return true;
}

}  // namespace render

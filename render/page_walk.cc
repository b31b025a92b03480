#include "render/page_walk.h"

#include <utility>

#include "platform/whole_file.h"
#include "render/page_text.h"
#include "render/printed_page.h"

namespace render {
namespace {

// Pages longer than this come in pieces; no page of a report is near it.
constexpr size_t kPieceLines = 4096;

// The input is read in pieces of this size, so that a large report is
// never held whole.
constexpr size_t kInputPiece = 1 << 20;

// Reads the ordinary file at `path` from start to end, piece by piece; false
// when it is not an ordinary file, cannot be opened or fails while read.
bool readInput(const std::string& path,
               const std::function<void(std::string_view)>& take) {
  return platform::readFileInPieces(path, kInputPiece, take,
                                    platform::FileKinds::kOrdinaryOnly);
}

bool walkFile(const std::string& path, bool inIndex, const PrinterSetup& setup,
              const Paper& paper,
              const std::function<void(const WalkedPage&)>& visit) {
  InterpretOptions options;
  options.charset = setup.charset;
  options.wrapWidth = setup.hp ? 0 : printWidth(paper);
  options.cutWidth = printWidth(paper);
  options.pieceLines = kPieceLines;
  Charset start = setup.hp ? Charset::kRoman8 : Charset::kCp437;
  SheetLayout layout(paper);
  std::vector<Sheet> sheets;
  bool inPage = false;  // a piece of the page came already
  PrinterStream printer(options, start, [&](PrintedPage&& page) {
    // Only a whole page is recognised; the pieces of a long one are plain.
    PageFacts facts;
    if (!inPage && !page.continues) facts = recognizePage(pageTextOf(page));
    if (!inPage) layout.startPage(sheets);
    for (PrintedLine& line : page.lines) layout.add(std::move(line), sheets);
    inPage = page.continues;
    // The last sheet of a piece may go on in the next piece.
    std::vector<Sheet> open;
    if (inPage) {
      open.push_back(std::move(sheets.back()));
      sheets.pop_back();
    }
    visit(WalkedPage{sheets, facts, inIndex});
    sheets = std::move(open);
  });
  if (!readInput(path, [&](std::string_view bytes) { printer.feed(bytes); }))
    return false;
  printer.finish();
  return true;
}

}  // namespace

bool detectPrinter(const std::string& path, PrinterSetup& setup) {
  PclDetector detector;
  bool read = readInput(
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

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "render/charset.h"
#include "render/report_pages.h"
#include "render/sheet_layout.h"

// Runs the input files through the printer one page at a time and hands each
// page, laid out on sheets and recognised, to a visitor. Only one page is
// held at a time.
namespace render {

// How the printer of the run behaves. A run whose report holds PCL sequences
// went to the HP printer: it starts in Roman-8 and cuts lines at the right
// margin. Otherwise it went to the Epson printer: IBM PC set, and a line
// longer than the sheet is wide goes on on the next line.
struct PrinterSetup {
  std::optional<Charset> charset;  // forced for every byte
  bool hp = false;
};

// Looks at the report once to tell which printer it was made for; false
// when it cannot be read.
bool detectPrinter(const std::string& path, PrinterSetup& setup);

struct WalkedPage {
  const std::vector<Sheet>& sheets;
  const PageFacts& facts;
  bool inIndex;  // the page comes from the index file
};

// Visits every page of `report`, then of `index` (when not empty). False
// with `failed` naming the file that could not be read.
bool walkPages(const std::string& report, const std::string& index,
               const PrinterSetup& setup, const Paper& paper,
               const std::function<void(const WalkedPage&)>& visit,
               std::string& failed);

}  // namespace render

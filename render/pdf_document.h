#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "render/cairo_output.h"
#include "render/monospace_font.h"
#include "render/sheet_layout.h"

// The PDF being written, a page at a time: each page is drawn and handed to
// the file before the next one is looked at. Links go to named destinations,
// which the file resolves at its end, so that a link may point to a page not
// yet drawn. The outline (bookmarks) is kept until the end.
namespace render {

// A rectangle of a sheet in dots (1/1200 inch) from its top left corner.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Link {
  std::string destination;
  std::vector<Area> areas;
};

// What a page carries beside its drawing.
struct PageMarks {
  std::string destination;  // named at the top of the page, when not empty
  std::vector<Link> links;
};

constexpr int kOutlineRoot = 0;

class PdfDocument {
 public:
  // Begins the file at `path`, under a work name beside it until commit()
  // (registered with `stops`, when given, while it exists). `tagged`
  // documents may carry links and destinations.
  PdfDocument(const std::string& path, const Paper& paper, bool tagged,
              platform::FileCalls& calls = platform::systemFileCalls(),
              platform::StopSignals* stops = nullptr);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // False once anything failed, the creation of the file included.
  bool ok() const;
  // The document's title, in UTF-8, as a reader shows it.
  void setTitle(const std::string& title);
  // Draws one sheet as the next page; returns its page number (from 1).
  int addPage(const Sheet& sheet, const MonospaceFont& font,
              const PageMarks& marks);
  // An outline entry under `parent` (kOutlineRoot or an id given here)
  // that opens page `page`; returns its id.
  int addOutline(int parent, const std::string& title, int page);
  // Writes the end of the file; true when all of it was written.
  bool finish();
  // Puts the finished file in place of any older one at the path (synced);
  // true when done. Without it the older file stays and the work file goes.
  bool commit();
  // After commit(): the folder could not be synced after the rename (the
  // file is in place; a crash could bring the older one back).
  bool folderUnsynced() const { return file_.failedStep().has_value(); }

 private:
  void markPage(const PageMarks& marks);
  // Registers the work file with `stops` and opens it.
  static bool open(platform::FileReplacement& file,
                   platform::StopSignals* stops);

  platform::FileReplacement file_;
  bool opened_;
  CairoOutput output_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  double scale_;
  bool tagged_;
  bool rooted_ = false;  // the document's root structure tag has begun
  bool finished_ = false;
  bool finishedWell_ = false;
  int pages_ = 0;
};

}  // namespace render

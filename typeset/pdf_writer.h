#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>

#include "typeset/page_layout.h"
#include "typeset/typesetter.h"

// The typeset PDF, a page at a time: each chart page is a named destination
// that links on any page may lead to, the outline is built as pages come,
// and the title and author stand in the document's metadata.
namespace typeset {

struct DocumentInfo {
  std::string title;
  std::string author;
  std::string subject;
};

class PdfWriter {
 public:
  PdfWriter(const std::string& path, const PaperSize& paper,
            const DocumentInfo& info);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // The document's title, set at any time before finish().
  void setTitle(const std::string& title);
  void setAuthor(const std::string& author);
  // Draws the page; returns its number (from 1).
  int addPage(const Typesetter& typesetter, const PageLayout& page);
  // The page as `recorded` holds its drawing (page_drawing.h), with the
  // layout's destination and links.
  int addPage(cairo_surface_t* recorded, const PageLayout& page);
  // An outline entry under `parent` (0: the top) that opens `page`.
  int addOutline(int parent, const std::string& title, int page);
  // Ends the file; false (with errno set by the failed call) when any of
  // it could not be written.
  bool finish();

  static std::string destination(int chartNo);

 private:
  int markPage(const PageLayout& page);
  static cairo_status_t write(void* closure, const unsigned char* data,
                              unsigned int length);

  std::FILE* file_;
  bool failed_ = false;
  int error_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool rooted_ = false;
  bool finished_ = false;
  int pages_ = 0;
};

}  // namespace typeset

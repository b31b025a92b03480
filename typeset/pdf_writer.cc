/*
 * Writes pages through cairo into a PDF file, with named destinations, links and an outline. cairo
 * hands its bytes to write(), which puts them in the file. Failures are not thrown: the first is
 * kept in failed_ and error_, and finish() reports it. Pages come out in the order they are added,
 * and finish() must run while the file is still open, so the destructor calls it too.
 */
#include "typeset/pdf_writer.h"

#include <cairo-pdf.h>

#include <cerrno>

#include "typeset/glyph_work.h"
#include "typeset/page_drawing.h"

namespace typeset {
namespace {

// Links and destinations hang in the document's structure tree, which needs
// a root element over every page.
constexpr const char* kDocumentTag = "Document";

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A text in a tag's attributes: quotes and backslashes escaped.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

}  // namespace

// Chart pages and links both take the name from here, so that they match: chart 12 is "chart12".
std::string PdfWriter::destination(int chartNo) {
  return "chart" + std::to_string(chartNo);
}

// The closure is the writer itself, which must therefore stay at its address while the surface
// lives. After a failed write the remaining bytes are dropped but cairo is still told of success;
// the error waits for finish().
cairo_status_t PdfWriter::write(void* closure, const unsigned char* data,
                                unsigned int length) {
  auto* self = static_cast<PdfWriter*>(closure);
  if (self->failed_) return CAIRO_STATUS_SUCCESS;
  if (std::fwrite(data, 1, length, self->file_) != length) {
    self->failed_ = true;
    self->error_ = errno;
  }
  return CAIRO_STATUS_SUCCESS;
}

PdfWriter::PdfWriter(const std::string& path, const PaperSize& paper,
                     const DocumentInfo& info)
    : file_(std::fopen(path.c_str(), "wb")) {
  // Without a file no surface or context is made, and the other methods test for that before using
  // them.
  if (!file_) {
    failed_ = true;
    error_ = errno;
    return;
  }
  surface_ = cairo_pdf_surface_create_for_stream(write, this, paper.width,
                                                 paper.height);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE,
                                 info.title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_AUTHOR,
                                 info.author.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_SUBJECT,
                                 info.subject.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR,
                                 "pedigree-pdf " PEDIGREE_VERSION);
  cr_ = cairo_create(surface_);
}

PdfWriter::~PdfWriter() {
  finish();
  if (surface_) cairo_surface_destroy(surface_);
}

void PdfWriter::setTitle(const std::string& title) {
  if (surface_) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE,
                                   title.c_str());
  }
}

void PdfWriter::setAuthor(const std::string& author) {
  if (surface_) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_AUTHOR,
                                   author.c_str());
  }
}

int PdfWriter::addPage(const Typesetter& typesetter, const PageLayout& page) {
  // Pages are still counted without a context, so callers get running numbers.
  if (!cr_) return ++pages_;
  const GlyphWork work;
  drawPage(cr_, typesetter, page);
  return markPage(page);
}

int PdfWriter::addPage(cairo_surface_t* recorded, const PageLayout& page) {
  if (!cr_) return ++pages_;
  const GlyphWork work;
  cairo_set_source_surface(cr_, recorded, 0, 0);
  cairo_paint(cr_);
  // Replacing the source makes the context let go of the recording, which it would otherwise hold
  // until the next page.
  cairo_set_source_rgb(cr_, 0, 0, 0);
  return markPage(page);
}

// The destination of a chart page and the page's links; then the page ends.
int PdfWriter::markPage(const PageLayout& page) {
  // Opened with the first page and left open until finish(), so that a single root spans all
  // pages.
  if (!rooted_) cairo_tag_begin(cr_, kDocumentTag, "");
  rooted_ = true;
  // A notes page carries a chartNo as well, but tagging it would define the same name twice.
  if (page.kind == PageKind::kChart) {
    const std::string name = "name=" + quoted(destination(page.chartNo));
    cairo_tag_begin(cr_, CAIRO_TAG_DEST, name.c_str());
    cairo_tag_end(cr_, CAIRO_TAG_DEST);
  }
  for (const LinkArea& link : page.links) {
    const Rect& a = link.area;
    // For example rect=[36.00 48.00 351.00 20.80] dest='chart12'. The rectangle is given outright,
    // so nothing is drawn between the tags.
    const std::string attributes =
        "rect=[" + number(a.x) + " " + number(a.y) + " " + number(a.width) +
        " " + number(a.height) + "] dest=" + quoted(destination(link.chartNo));
    cairo_tag_begin(cr_, CAIRO_TAG_LINK, attributes.c_str());
    cairo_tag_end(cr_, CAIRO_TAG_LINK);
  }
  // Tags belong to the current page, so they must all be set before it is shown.
  cairo_show_page(cr_);
  return ++pages_;
}

// Returns cairo's id for the entry, to be passed as `parent` of entries below it; 0 as parent is
// the top level.
int PdfWriter::addOutline(int parent, const std::string& title, int page) {
  if (!surface_) return 0;
  const std::string attributes = "page=" + std::to_string(page);
  return cairo_pdf_surface_add_outline(
      surface_, parent, title.c_str(), attributes.c_str(),
      static_cast<cairo_pdf_outline_flags_t>(0));
}

// Only the first call does the work; later ones, such as the destructor's, just repeat the result.
bool PdfWriter::finish() {
  if (finished_) return !failed_;
  finished_ = true;
  const GlyphWork work;
  if (cr_) {
    if (rooted_) cairo_tag_end(cr_, kDocumentTag);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS && !failed_) {
      failed_ = true;
      // cairo's status is no errno value, so EIO stands for it, unless a write has already left
      // its own.
      error_ = EIO;
    }
    cairo_destroy(cr_);
    cr_ = nullptr;
    // cairo writes out what remains of the document here, through write(), so the file is closed
    // only afterwards.
    cairo_surface_finish(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS && !failed_) {
      failed_ = true;
      error_ = EIO;
    }
  }
  if (file_) {
    const bool flushed = std::fflush(file_) == 0;
    // Saved at once, as fclose may overwrite errno.
    const int flushError = errno;
    const bool closed = std::fclose(file_) == 0;
    if ((!flushed || !closed) && !failed_) {
      failed_ = true;
      error_ = flushed ? errno : flushError;
    }
    file_ = nullptr;
  }
  // Set last, so the caller finds the first failure's cause and not that of a later call.
  errno = error_;
  return !failed_;
}

}  // namespace typeset

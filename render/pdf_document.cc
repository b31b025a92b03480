/*
 * Streams sheets through a cairo PDF surface into a work file that takes the final name only on
 * commit. Each page is painted, then tagged, then shown; finishing closes the root tag, the
 * context, the surface and the output in that order. Drawing calls report no errors themselves:
 * failures gather in the cairo statuses and the result of opening, which are read together at the
 * end.
 */
#include "render/pdf_document.h"

#include <cairo-pdf.h>

#include <cstdio>

#include "render/cairo_output.h"
#include "render/sheet_painter.h"

namespace render {
namespace {

constexpr double kPointsPerInch = 72.0;
// Links and destinations hang in the document's structure tree, which needs
// a root element spanning every page to be written out. It begins after the
// first page is painted: a paint that covers the page makes the page's
// recording drop what came before it, a tag included.
constexpr const char* kDocumentTag = "Document";

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

bool PdfDocument::open(platform::FileReplacement& file,
                       platform::StopSignals* stops) {
  // Registering first leaves no moment in which the work file exists without `stops` knowing of
  // it.
  if (stops) file.registerWith(*stops);
  return file.open();
}

// Members are initialised in the order they are declared, so `file_` exists before it is opened
// and before `output_` refers to it. The scale is 72 / 1200 = 0.06: a sheet 10200 dots wide
// becomes 612 points.
PdfDocument::PdfDocument(const std::string& path, const Paper& paper,
                         bool tagged, platform::FileCalls& calls,
                         platform::StopSignals* stops)
    : file_(path, calls),
      opened_(open(file_, stops)),
      output_(file_),
      scale_(kPointsPerInch / kDotsPerInch),
      tagged_(tagged) {
  surface_ = cairo_pdf_surface_create_for_stream(CairoOutput::write, &output_,
                                                 paper.width * scale_,
                                                 paper.height * scale_);
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, scale_, scale_);
}

PdfDocument::~PdfDocument() {
  finish();
  cairo_surface_destroy(surface_);
}

bool PdfDocument::ok() const {
  // After finish() the context is gone, and a null `cr_` does not count as a failure.
  return opened_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
         (cr_ == nullptr || cairo_status(cr_) == CAIRO_STATUS_SUCCESS);
}

void PdfDocument::setTitle(const std::string& title) {
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE,
                                 title.c_str());
}

int PdfDocument::addPage(const Sheet& sheet, const MonospaceFont& font,
                         const PageMarks& marks) {
  paintSheet(cr_, sheet, font);
  if (tagged_) markPage(marks);
  cairo_show_page(cr_);
  return ++pages_;
}

// Tags take their rectangles in points from the top left corner of the page.
void PdfDocument::markPage(const PageMarks& marks) {
  // The root tag is begun once and stays open across pages until finish() ends it.
  if (!rooted_) cairo_tag_begin(cr_, kDocumentTag, "");
  rooted_ = true;
  cairo_save(cr_);
  // The rectangles are already converted to points by number(a.x * scale_) and the like; the
  // drawing scale must not apply to them again.
  cairo_identity_matrix(cr_);
  if (!marks.destination.empty()) {
    std::string attributes = "name='" + marks.destination + "'";
    cairo_tag_begin(cr_, CAIRO_TAG_DEST, attributes.c_str());
    cairo_tag_end(cr_, CAIRO_TAG_DEST);
  }
  for (const Link& link : marks.links) {
    std::string rect;
    // Each area adds four numbers to the same list, so a link in several places is still one tag.
    for (const Area& a : link.areas) {
      rect += (rect.empty() ? "" : " ") + number(a.x * scale_) + " " +
              number(a.y * scale_) + " " + number(a.width * scale_) + " " +
              number(a.height * scale_);
    }
    std::string attributes =
        "rect=[" + rect + "] dest='" + link.destination + "'";
    cairo_tag_begin(cr_, CAIRO_TAG_LINK, attributes.c_str());
    cairo_tag_end(cr_, CAIRO_TAG_LINK);
  }
  cairo_restore(cr_);
}

int PdfDocument::addOutline(int parent, const std::string& title, int page) {
  std::string attributes = "page=" + std::to_string(page);
  return cairo_pdf_surface_add_outline(
      surface_, parent, title.c_str(), attributes.c_str(),
      static_cast<cairo_pdf_outline_flags_t>(0));
}

bool PdfDocument::finish() {
  // commit() and the destructor both come through here; a repeated call returns the stored result
  // and touches nothing.
  if (finished_) return finishedWell_;
  finished_ = true;
  if (rooted_) cairo_tag_end(cr_, kDocumentTag);
  // The status of the context has to be read before the context is destroyed.
  bool fine = ok();
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  // Finishing the surface makes cairo write the rest of the document, so the output can be closed
  // only after it.
  const bool written = output_.finish();
  finishedWell_ =
      fine && written && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  return finishedWell_;
}

bool PdfDocument::commit() { return finish() && file_.commit(); }

}  // namespace render

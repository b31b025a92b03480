/*
 * Draws the sheets with cairo, first all of them into one PDF, then each into a PNG of its own if
 * a directory is given. Both kinds go through paintSheet, with a scale set beforehand that turns
 * printer dots into the target's units. The first failure ends the work with a message, and files
 * already written stay.
 */
#include "render/document_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"
#include "render/sheet_painter.h"

namespace render {
namespace {

constexpr double kPointsPerInch = 72.0;

std::string writeError(const std::string& path) {
  return "Error writing " + path + "\n";
}

bool writePdf(const std::vector<Sheet>& sheets, const Paper& paper,
              const MonospaceFont& font, const std::string& path) {
  const double scale = kPointsPerInch / kDotsPerInch;
  // cairo returns an error object rather than null, so a failed creation passes harmlessly through
  // the drawing calls and shows in the statuses read below.
  cairo_surface_t* surface = cairo_pdf_surface_create(
      path.c_str(), paper.width * scale, paper.height * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  for (const Sheet& sheet : sheets) {
    paintSheet(cr, sheet, font);
    cairo_show_page(cr);
  }
  // Read before the context is destroyed, as drawing errors are kept in it.
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  // Finishing writes out the rest of the PDF, so the surface's status tells of a failed write only
  // after this.
  cairo_surface_finish(surface);
  ok = ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool writePng(const Sheet& sheet, const Paper& paper, const MonospaceFont& font,
              const std::string& path) {
  const double scale = static_cast<double>(kPngDotsPerInch) / kDotsPerInch;
  // Adding 0.5 before the cast rounds to the nearest pixel: 1275.6 becomes 1276, not 1275.
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(paper.width * scale + 0.5),
      static_cast<int>(paper.height * scale + 0.5));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  paintSheet(cr, sheet, font);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  ok = ok && cairo_surface_write_to_png(surface, path.c_str()) ==
                 CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool makeDirectory(const std::string& dir) {
  // mkdir makes one level only, so a missing parent is a failure.
  return mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

std::string pngName(size_t number) {
  // Three digits are a minimum: 7 gives page-007.png, 1000 gives page-1000.png. Even a 20-digit
  // number needs just 30 bytes with the final null.
  char name[32];
  std::snprintf(name, sizeof name, "page-%03zu.png", number);
  return name;
}

bool writeDocument(const std::vector<Sheet>& sheets, const Paper& paper,
                   const MonospaceFont& font, const std::string& pdfPath,
                   const std::string& pngDir, std::string& error) {
  if (!writePdf(sheets, paper, font, pdfPath)) {
    error = writeError(pdfPath);
    return false;
  }
  if (pngDir.empty()) return true;
  if (!makeDirectory(pngDir)) {
    error = "Cannot make directory " + pngDir + "\n";
    return false;
  }
  for (size_t i = 0; i < sheets.size(); ++i) {
    std::string path = platform::joinPath(pngDir, pngName(i + 1));
    if (!writePng(sheets[i], paper, font, path)) {
      error = writeError(path);
      return false;
    }
  }
  return true;
}

}  // namespace render

/*
 * Draws a laid-out sheet on a Cairo image surface with the shared painter, then streams it as PNG
 * into a file replacement. An older picture gives way only at the final commit, once drawing,
 * opening, encoding and finishing have succeeded in that order.
 */
#include "render/png_writer.h"

#include <cairo.h>

#include <cstdio>

#include "platform/file_replacement.h"
#include "render/cairo_output.h"
#include "render/sheet_painter.h"

namespace render {

bool writePng(const Sheet& sheet, const Paper& paper, const MonospaceFont& font,
              const std::string& path, platform::FileCalls& calls,
              platform::StopSignals* stops) {
  const double scale = static_cast<double>(kPngDotsPerInch) / kDotsPerInch;
  // Adding 0.5 before the cast rounds to whole pixels: 9924 dots times 150/1200 give 1240.5, so
  // 1241 pixels.
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(paper.width * scale + 0.5),
      static_cast<int>(paper.height * scale + 0.5));
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  paintSheet(cr, sheet, font);
  // A Cairo context keeps its first error, so one check covers all the painting; it must come
  // before the context is destroyed.
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  platform::FileReplacement file(path, calls);
  if (stops) file.registerWith(*stops);
  CairoOutput output(file);
  ok = ok && file.open() &&
       cairo_surface_write_to_png_stream(surface, CairoOutput::write,
                                         &output) == CAIRO_STATUS_SUCCESS &&
       output.finish();
  cairo_surface_destroy(surface);
  return ok && file.commit();
}

std::string pngName(size_t number) {
  char name[32];
  std::snprintf(name, sizeof name, "page-%03zu.png", number);
  return name;
}

}  // namespace render

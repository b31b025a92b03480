#pragma once

#include <functional>
#include <string>

#include "family_file/chart_making.h"
#include "family_file/family.h"
#include "platform/stop_signals.h"

// The charts of a run typeset into one PDF: each chart on one page, its
// notes pages after it, the index of names at the end, links between them,
// the outline, and the title and author in the metadata. The charts come
// from the run's records, the texts from the family file.
namespace typeset {

struct TypesetRequest {
  std::string output;  // the PDF
  bool a4 = false;     // else Letter
  bool index = true;
  bool rins = true;
  bool notes = true;
  // The document's title and author; by default "Pedigree charts of" the
  // person of chart 1, and the GEDCOM file's submitter or the program.
  std::string title;
  std::string author;
  std::string pngDir;  // empty: no PNG files
  int threads = 0;     // 0: as many as the machine has cores
  // Looked at between charts: a stop ends the drawing (platform::Stopped).
  platform::StopSignals* stops = nullptr;
};

// Writes the PDF. A failure ends the command (FatalError, status 1) with a
// message after "PROGRAM: ".
void typesetCharts(const family_file::Family& family,
                   const family_file::Charts& charts,
                   const TypesetRequest& request, const std::string& program);

}  // namespace typeset

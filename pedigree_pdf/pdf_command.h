#pragma once

#include "pedigree_pdf/options.h"
#include "platform/console.h"

// pedigree-pdf: from a family file to the PDF of one person's charts, in one
// process. It composes the stages (the family file opened, the person found,
// the chart run, the renderer) and reports; it holds no rule of its own on
// GEDCOM, charts or drawing.
namespace pedigree_pdf {

// Runs the command; gives its exit status (0 written, or found for --find;
// 1 refused, failed or not found). Ends with a FatalError on a failure.
int runPdfCommand(const Options& options, platform::Console& console);

}  // namespace pedigree_pdf

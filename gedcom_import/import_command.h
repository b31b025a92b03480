#pragma once

#include <string>

#include "gedcom_import/options.h"

namespace gedcom_import {

// The whole import: reads the GEDCOM file, writes DIR, prints the summary
// (or the refusal) into `err`. Gives the exit status: 0 written, 1 refused.
int runImport(const Options& options, std::string& err);

}  // namespace gedcom_import

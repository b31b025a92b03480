#pragma once

#include <string>

#include "gedcom_import/options.h"
#include "platform/fatal.h"

namespace gedcom_import {

// paf-import's whole command: imports the GEDCOM file (gedcom_import/
// import.h) and writes DIR. Gives the text for standard error, each line in
// paf-import's name (the summary left out with --quiet). A refused import
// raises the platform::FatalError of gedcom_import/refusal.h (status 1, its
// message without the program's name), and DIR is left as it was.
std::string runImport(const Options& options);

}  // namespace gedcom_import

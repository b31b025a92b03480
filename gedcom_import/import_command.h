#pragma once

#include <string>

#include "gedcom_import/options.h"
#include "platform/fatal.h"

namespace gedcom_import {

// The whole import: reads the GEDCOM file and writes DIR. Gives the summary
// for standard error ("" with --quiet). A refused import raises the
// platform::FatalError of gedcom_import/refusal.h (status 1, its message
// for standard error), and DIR is left as it was.
std::string runImport(const Options& options);

}  // namespace gedcom_import

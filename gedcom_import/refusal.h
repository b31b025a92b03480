#pragma once

#include <string>
#include <string_view>

#include "platform/fatal.h"

// How an import ends without a database: DIR is left as it was and standard
// error gets one line. The reason is raised where it is found, as the
// platform::FatalError of platform/fatal.h (status 1), without a program's
// name: the command that prints it puts its own name in front.
namespace gedcom_import {

// "WHY; nothing written".
[[noreturn]] void refuse(std::string_view why);

// The same for a reason the GEDCOM file `gedcom` gives:
// "GEDCOM: WHY; nothing written".
[[noreturn]] void refuseFile(std::string_view gedcom, std::string_view why);

// A file that needs more records of a kind than a PAF file holds; `why` says
// which, and the refusal names the commands that work on such a file:
// "...: WHY; make one person's charts with pedigree-pdf --person XREF, or
// import their ancestry with paf-import --ancestors-of XREF".
[[noreturn]] void refuseTooLarge(std::string_view gedcom, std::string_view why);

}  // namespace gedcom_import

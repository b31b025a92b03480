#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

// The paf-export command: "paf-export [--gedcom 5.5.1|7.0] DIR GEDCOM".
namespace gedcom_export {

// Runs the command on the words after the program name, with its messages on
// `console`. Returns when the file was written (warnings or not) or --help or
// --version answered; ends with a platform::FatalError of status 1 when the
// database cannot be read at all or the file cannot be written, 2 for a usage
// error.
void runExportCommand(const std::vector<std::string>& args,
                      platform::Console& console);

}  // namespace gedcom_export

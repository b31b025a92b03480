#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

// The paf-export command: "paf-export [--gedcom 5.5.1|7.0] DIR GEDCOM".
// Exit status 0 when the file was written (warnings or not), 1 when the
// database cannot be read at all or the file cannot be written, 2 for a
// usage error.
namespace gedcom_export {

int runExportCommand(const std::vector<std::string>& args,
                     platform::Console& console);

}  // namespace gedcom_export

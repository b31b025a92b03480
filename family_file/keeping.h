#pragma once

#include <string>

#include "family_file/chart_making.h"
#include "family_file/family.h"
#include "platform/stop_signals.h"

// The work of a run kept in a folder of the user's: the PAF database (with
// the import's xrefs.txt and import-report.txt where there are any) and the
// printer files pedigree.rpt and pedigree.ndx, for a printer that takes the
// raw stream. The folder is switched whole (platform/folder_switch.h): it
// holds the old files or the new ones, never some of each.
namespace family_file {

// Ends the command (FatalError, status 1) when the folder cannot take them.
// With `stops`, a stop while the files are written leaves the folder as it
// was and nothing beside it.
void keepRun(const Family& family, const Charts& charts, const std::string& dir,
             const std::string& program,
             platform::StopSignals* stops = nullptr);

}  // namespace family_file

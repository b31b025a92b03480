#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/chain_guard.h"
#include "chart/chart_record.h"
#include "chart/run_settings.h"
#include "paf/paf_files.h"
#include "platform/file_stream.h"

// The notes of the persons on a chart: collected into the notes work file
// while the chart is assembled, then copied into the report as numbered pages
// of at most 54 lines of notes under a two-line heading.
namespace chart {

inline constexpr const char* kNotesFileName = "notes.$$$";

// Appends the notes of RIN `rin`, shown at position index `i`, to the notes
// file: a line "\n<name> [<position>]", then the text of the note chain, in
// which the bytes 0 and 1 carry the line structure. A chain that loops is
// followed to its first repeated record, with a warning on standard error.
void writePersonNotes(int i, uint16_t rin, platform::FileWriter& notes,
                      paf::PafFileSet& files, ChainGuard& guard);

// Copies the notes file at `notesPath` into the report in pages; nothing
// when showNotes is 0 or the file is empty. Adds the report's bytes of each
// page to `pages`. The file not opening ends the run.
void writeNotesPages(platform::FileWriter& report, const RunSettings& settings,
                     const RunState& state, platform::Console& console,
                     const std::string& notesPath,
                     std::vector<ByteRange>& pages);

}  // namespace chart

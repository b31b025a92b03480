#pragma once

#include "chart/run_settings.h"
#include "chart/work_folder.h"
#include "platform/console.h"
#include "platform/file_stream.h"
#include "run/run_driver.h"

// The index of names: the sorted index lines copied in pages into
// "pedigree.ndx", 51 name lines to a page under a four-line heading, every
// page ended by a form feed.
namespace run {

inline constexpr const char* kSortedIndexName = "temp2.$$$";
inline constexpr const char* kIndexReportName = "pedigree.ndx";
inline constexpr int kIndexNameLines = 51;

// Writes the four heading lines; returns 4.
int printIndexHeader(platform::FileWriter& stream);

// Copies "temp2.$$$" into "pedigree.ndx" in pages, both in the work folder,
// and tells `listener` of each page and name line. Either file not opening,
// or a failed write to "pedigree.ndx", ends the run after its message.
void writeIndexPages(const chart::RunSettings& settings,
                     platform::Console& console, const chart::WorkFolder& work,
                     RunListener& listener);

// The RIN and chart number of a sorted index line, as the index work file
// writes them; 0 where the line holds none.
IndexLineRecord indexLineFields(std::string_view line);

}  // namespace run

#pragma once

#include "chart/run_settings.h"
#include "platform/console.h"

// The command line of the run: the option loop that fills the run settings,
// the option echo and the usage text.
namespace run {

inline constexpr const char* kOptionLetters = "r:s:n:S:C:R:M:L:m:p:d";
inline constexpr const char* kVersionText = "REV 2.01";

// Reads the options in order into `settings`. Ends the run (FatalError -1)
// after the usage text for "d", an unknown letter or a missing argument, and
// after the printer type list for a printer type other than 0 or 1.
void readOptions(int argc, char** argv, chart::RunSettings& settings,
                 platform::Console& console);

void printOptions(const chart::RunSettings& settings,
                  platform::Console& console);
void printUsage(const char* programName, const chart::RunSettings& settings,
                platform::Console& console);

}  // namespace run

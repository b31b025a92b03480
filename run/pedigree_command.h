#pragma once

#include "run/run_driver.h"

namespace run {

// The `pedigree` command with its command-line words (word 0 is the program
// name): the options read, the database and work folder the current one,
// the sort's work files where TMP, tmp, TEMP or temp say (else c:\tmp).
// Returns the exit status of a complete run; a fatal error throws
// platform::FatalError after its message.
int pedigreeCommand(int argc, char** argv, const RunEnvironment& env);

}  // namespace run

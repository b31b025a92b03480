#pragma once

#include <ctime>
#include <functional>

#include "platform/console.h"

// The run driver: reads the options, shows them, and carries out one whole
// run in the current directory without any question to the user.
namespace run {

struct RunEnvironment {
  platform::Console& console;
  // Today's local date; the machine clock unless a test pins it.
  std::function<std::tm()> today;
};

// The machine clock's local date.
std::tm localToday();

// Runs the program with its command-line words (word 0 is the program name)
// and returns the exit status of a complete run. A fatal error throws
// platform::FatalError after its message, leaving work files in place.
int runCharts(int argc, char** argv, const RunEnvironment& env);

}  // namespace run

#pragma once

#include <cstdint>

#include "platform/console.h"

// The option scanner: takes the command-line words apart into option letters
// and their arguments, one option per call, getopt style. Scanning stops at
// the first word that is not an option; "--" ends the options and is taken.
namespace run {

struct OptionScanner {
  int16_t optIndex = 1;          // the word being scanned (word 0 is the name)
  int16_t optPos = 1;            // the next letter within that word
  const char* optArg = nullptr;  // argument of the letter just returned
};

// Returns the option letter, '?' after reporting an unknown letter or a
// missing argument on standard error, or -1 when the options end. `letters`
// lists each option letter once, followed by ':' when it takes an argument.
int16_t scanOption(OptionScanner& scanner, int argc, char** argv,
                   const char* letters, platform::Console& console);

}  // namespace run

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The general form of a PCL escape sequence:
//   ESC  parameter character (33..47)  [group character (96..126)]
//        { value  parameter letter }...
// where a value is an optional sign, digits and an optional fraction, and
// every parameter letter but the last is lower case (96..126); the last is
// upper case (64..94) and closes the sequence. ESC followed by one character
// from 48 to 126 is a two-character sequence.
namespace render {

struct PclCommand {
  char parameterized = 0;  // '&', '(', '*', ...
  char group = 0;          // 'l', 'k', 's', ..., or 0 for none
  char letter = 0;         // the parameter letter, always upper case
  double value = 0;
};

struct EscapeSequence {
  // Index of the first byte after the sequence. A byte that cannot continue
  // a sequence ends it and is not part of it.
  size_t end = 0;
  std::vector<PclCommand> commands;
  // False when the input ended before the sequence did.
  bool complete = true;
};

// Parses the sequence whose ESC is at `start`. The binary data that a
// command with the letter W announces (value bytes) is part of the sequence.
EscapeSequence parseEscape(std::string_view bytes, size_t start);

}  // namespace render

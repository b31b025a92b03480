/*
 * Parses one escape sequence into its commands and the index where the caller can read on. After
 * the introducing characters a loop takes one value and one letter per round until a closing
 * letter, a byte that does not fit, or the end of the input. The commands completed by then are
 * kept in each case.
 */
#include "render/pcl_sequence.h"

namespace render {
namespace {

bool inRange(unsigned char c, int low, int high) {
  return c >= low && c <= high;
}

// Reads an optional sign, digits and an optional fraction from `pos` on.
double readValue(std::string_view bytes, size_t& pos) {
  bool negative = false;
  if (pos < bytes.size() && (bytes[pos] == '+' || bytes[pos] == '-')) {
    negative = bytes[pos] == '-';
    ++pos;
  }
  double value = 0;
  while (pos < bytes.size() && inRange(bytes[pos], '0', '9')) {
    // Further digits are consumed but no longer counted, so the value stays below 1e10 however
    // long the run.
    if (value < 1e9) value = value * 10 + (bytes[pos] - '0');
    ++pos;
  }
  if (pos < bytes.size() && bytes[pos] == '.') {
    double scale = 0.1;
    for (++pos; pos < bytes.size() && inRange(bytes[pos], '0', '9'); ++pos) {
      value += scale * (bytes[pos] - '0');
      scale /= 10;
    }
  }
  return negative ? -value : value;
}

// Skips the data bytes that follow a W command; false when they run past
// the end of the input.
bool skipData(std::string_view bytes, double count, size_t& pos) {
  if (count <= 0) return true;
  size_t left = bytes.size() - pos;
  // Comparing before the cast keeps an oversized count from moving `pos` past the end. A fraction
  // is dropped: 3.5 skips three bytes.
  if (count > static_cast<double>(left)) {
    pos = bytes.size();
    return false;
  }
  pos += static_cast<size_t>(count);
  return true;
}

EscapeSequence cut(size_t end, EscapeSequence sequence) {
  sequence.end = end;
  sequence.complete = false;
  return sequence;
}

}  // namespace

EscapeSequence parseEscape(std::string_view bytes, size_t start) {
  EscapeSequence sequence;
  size_t pos = start + 1;
  if (pos >= bytes.size()) return cut(bytes.size(), sequence);
  unsigned char first = bytes[pos];
  if (!inRange(first, 33, 47)) {
    // A two-character sequence; ESC before a control byte is dropped alone.
    sequence.end = inRange(first, 48, 126) ? pos + 1 : pos;
    return sequence;
  }
  PclCommand command;
  command.parameterized = static_cast<char>(first);
  ++pos;
  if (pos < bytes.size() && inRange(bytes[pos], 96, 126)) {
    command.group = bytes[pos++];
  }
  while (true) {
    command.value = readValue(bytes, pos);
    if (pos >= bytes.size()) return cut(bytes.size(), sequence);
    unsigned char letter = bytes[pos];
    bool last = inRange(letter, 64, 94);
    // The value just read is lost and `complete` stays true: for ESC &l5 followed by a line feed,
    // `end` is the index of the line feed and no command is stored.
    if (!last && !inRange(letter, 96, 126)) {
      sequence.end = pos;
      return sequence;
    }
    ++pos;
    // The same `command` serves every round, so the group carries over to each letter. Lower case
    // lies 32 above upper case: 'h' (104) is stored as 'H' (72).
    command.letter = static_cast<char>(last ? letter : letter - 32);
    sequence.commands.push_back(command);
    if (command.letter == 'W' && !skipData(bytes, command.value, pos)) {
      return cut(pos, sequence);
    }
    if (last) break;
  }
  sequence.end = pos;
  return sequence;
}

}  // namespace render

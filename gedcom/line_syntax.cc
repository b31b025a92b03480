/*
 * Cuts one line from left to right into views of the caller's text, without copying, so the parts
 * are valid only as long as that text is.
 */
#include "gedcom/line_syntax.h"

namespace gedcom {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t skipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && isBlank(s[i])) ++i;
  return i;
}

std::size_t tokenEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && !isBlank(s[i])) ++i;
  return i;
}

}  // namespace

LineStatus parseLine(std::string_view line, LineParts& parts) {
  parts = LineParts();
  std::size_t i = skipBlanks(line, 0);
  if (i == line.size()) return LineStatus::kBlank;
  std::size_t digits = i;
  std::uint32_t level = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    level = level * 10 + static_cast<std::uint32_t>(line[i] - '0');
    // Clamping after every digit keeps the next step at 81919 or less, so a number of any length
    // cannot overflow.
    if (level > kMaxLevel) level = kMaxLevel;
    ++i;
  }
  // The digits must end at a blank or at the end of the line: "1NAME" fails, while "0" alone
  // passes with an empty tag.
  if (i == digits || (i < line.size() && !isBlank(line[i]))) {
    return LineStatus::kNoLevel;
  }
  parts.level = level;
  i = skipBlanks(line, i);
  if (i < line.size() && line[i] == '@') {
    std::size_t end = tokenEnd(line, i);
    parts.xref = line.substr(i, end - i);
    i = skipBlanks(line, end);
  }
  std::size_t end = tokenEnd(line, i);
  parts.tag = line.substr(i, end - i);
  // Only one blank is dropped behind the tag, so two blanks before "x" give the value " x".
  if (end < line.size()) parts.value = line.substr(end + 1);
  if (parts.tag.size() > 65535 || parts.xref.size() > 65535) {
    return LineStatus::kTooLong;
  }
  return LineStatus::kOk;
}

bool isPointerValue(std::string_view value) {
  // The size test comes first because front and back need a view that is not empty.
  if (value.size() < 3 || value.front() != '@' || value.back() != '@') {
    return false;
  }
  if (value[1] == '#' || value[1] == '@') return false;
  for (char c : value) {
    if (isBlank(c)) return false;
  }
  return true;
}

}  // namespace gedcom

#pragma once
// One GEDCOM line split into its parts: level [@xref@] TAG [value].

#include <cstdint>
#include <string_view>

namespace gedcom {

// Deeper levels are read as this one.
inline constexpr std::uint32_t kMaxLevel = 8191;

struct LineParts {
  std::uint32_t level = 0;  // clamped at kMaxLevel
  std::string_view xref;    // with its at signs, or empty
  std::string_view tag;     // may be empty (a line with a level only)
  std::string_view value;   // everything after the blank behind the tag
};

enum class LineStatus {
  kOk,
  kBlank,    // only blanks and tabs
  kNoLevel,  // does not start with a level number
  kTooLong,  // a tag or xref longer than 65535 bytes
};

// Parses one line (without its line end) into its parts. Leading blanks and
// tabs are skipped; blanks between the parts may be repeated.
LineStatus parseLine(std::string_view line, LineParts& parts);

// True when a value is a pointer: "@X1@", no blank, not an escape "@#...".
bool isPointerValue(std::string_view value);

}  // namespace gedcom

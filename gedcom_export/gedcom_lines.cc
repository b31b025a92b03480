#include "gedcom_export/gedcom_lines.h"

namespace gedcom_export {
namespace {

// A line's bytes without its "\n": 255 with it.
constexpr size_t kLongestLine = 254;

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The longest prefix of `value` (escaped width counted, "@" as two) that fits
// `room` bytes and ends between two characters that are not blanks; without
// such a point, the longest prefix that ends between characters.
size_t splitPoint(std::string_view value, size_t room) {
  size_t width = 0;
  size_t fit = 0;  // the longest prefix that fits
  for (size_t i = 0; i < value.size(); ++i) {
    width += value[i] == '@' ? 2 : 1;
    if (width > room) break;
    fit = i + 1;
  }
  for (size_t at = fit; at > 0; --at) {
    if (isContinuationByte(value[at])) continue;
    if (value[at - 1] != ' ' && value[at] != ' ') return at;
  }
  size_t at = fit;
  while (at > 0 && isContinuationByte(value[at])) --at;
  return at > 0 ? at : fit;
}

}  // namespace

void GedcomLines::text(int level, std::string_view tag,
                       std::string_view value) {
  size_t start = 0;
  std::string_view lineTag = tag;
  int lineLevel = level;
  for (;;) {
    const size_t end = value.find('\n', start);
    const std::string_view part =
        value.substr(start, end == std::string_view::npos ? end : end - start);
    if (version_ == GedcomVersion::k551) {
      lineWithConcs(lineLevel, lineTag, part, level + 1);
    } else {
      oneLine(lineLevel, lineTag, part, true);
    }
    if (end == std::string_view::npos) return;
    start = end + 1;
    lineTag = "CONT";
    lineLevel = level + 1;
  }
}

void GedcomLines::raw(int level, std::string_view tag, std::string_view value) {
  oneLine(level, tag, value, false);
}

void GedcomLines::record(std::string_view xref, std::string_view tag) {
  out_ += "0 ";
  out_ += xref;
  out_ += ' ';
  out_ += tag;
  out_ += '\n';
}

void GedcomLines::oneLine(int level, std::string_view tag,
                          std::string_view value, bool escape) {
  if (level < 10) {
    out_ += static_cast<char>('0' + level);
  } else {
    out_ += std::to_string(level);
  }
  out_ += ' ';
  out_ += tag;
  if (!value.empty()) {
    out_ += ' ';
    if (escape) {
      appendEscaped(value);
    } else {
      out_ += value;
    }
  }
  out_ += '\n';
}

// 5.5.1 doubles every "@", 7.0 only the one that starts the line's value.
void GedcomLines::appendEscaped(std::string_view value) {
  if (version_ == GedcomVersion::k70) {
    if (value.front() == '@') out_ += '@';
    out_ += value;
    return;
  }
  for (size_t at; (at = value.find('@')) != std::string_view::npos;) {
    out_ += value.substr(0, at + 1);
    out_ += '@';
    value.remove_prefix(at + 1);
  }
  out_ += value;
}

void GedcomLines::lineWithConcs(int level, std::string_view tag,
                                std::string_view value, int concLevel) {
  std::string_view lineTag = tag;
  int lineLevel = level;
  for (;;) {
    // "level TAG " before the value.
    const size_t head = (lineLevel < 10 ? 1 : 2) + lineTag.size() + 2;
    const size_t room = kLongestLine - head;
    size_t width = value.size();
    for (char c : value) width += c == '@';
    if (width <= room) {
      oneLine(lineLevel, lineTag, value, true);
      return;
    }
    const size_t at = splitPoint(value, room);
    oneLine(lineLevel, lineTag, value.substr(0, at), true);
    value.remove_prefix(at);
    lineTag = "CONC";
    lineLevel = concLevel;
  }
}

}  // namespace gedcom_export

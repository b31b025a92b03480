/*
 * Breaks note text into lines of limited width and decides whether a note has text to give.
 * wrapLines handles each existing line on its own through wrapLine, so line breaks and empty lines
 * in the text survive.
 */
#include "gedcom_import/note_text.h"

#include "gedcom_import/name_place.h"

namespace gedcom_import {
namespace {

void wrapLine(std::string_view line, size_t width, std::string& out) {
  while (line.size() > width) {
    // A blank at index width still leaves a piece of exactly width characters: "aaa bbb ccc" at 7
    // is cut after "aaa bbb".
    size_t cut = line.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) {
      // A word longer than the line: keep it whole, break at the next blank.
      cut = line.find(' ', width);
      if (cut == std::string_view::npos) break;
    }
    out.append(line.substr(0, cut));
    out += '\n';
    line.remove_prefix(cut + 1);
  }
  out.append(line);
}

}  // namespace

std::string wrapLines(std::string_view text, size_t width) {
  std::string out;
  // width is a divisor here, so it must not be 0.
  out.reserve(text.size() + text.size() / width);
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    wrapLine(text.substr(start, end - start), width, out);
    if (end == std::string_view::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// Each call on a dangling pointer reports it again, so ask once per note.
bool noteHasText(const gedcom::Note& note, std::string_view xref,
                 gedcom::Reporter& losses) {
  if (note.pointer && !note.found) {
    if (!note.isVoid()) {
      losses.add(gedcom::ReportKind::kDanglingPointer, note.line, xref,
                 std::string(note.shared ? "SNOTE " : "NOTE ") +
                     std::string(note.xref) + ": no such note");
    }
    return false;
  }
  return !trimBlanks(note.text).empty();
}

}  // namespace gedcom_import

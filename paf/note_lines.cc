#include "paf/note_lines.h"

#include "paf/note_walk.h"

namespace paf {
namespace {

// The lines as the notes page shows them, its two-blank indent left out:
// every line break of the walk starts a new line.
class PrintedLines : public NoteVisitor {
 public:
  PrintedLines() : lines_(1) {}

  void text(std::string_view bytes) override { lines_.back().append(bytes); }
  void lineBreak(NoteBreak) override { lines_.emplace_back(); }
  std::vector<std::string>& lines() { return lines_; }

 private:
  std::vector<std::string> lines_;
};

void trimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

std::vector<std::string> printedNoteLines(
    const std::vector<const uint8_t*>& records) {
  PrintedLines printed;
  NoteWalk walk(printed);
  for (const uint8_t* text : records) walk.walkRecord(text);
  std::vector<std::string> out = std::move(printed.lines());
  for (std::string& line : out) trimTrailingBlanks(line);
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace paf

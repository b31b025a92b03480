#include "gedcom_export/note_lines.h"

namespace gedcom_export {
namespace {

constexpr size_t kTextLength = 254;  // bytes of text in a note record
constexpr std::string_view kIndent = "  ";

// A line as the byte walk writes it, up to its newline.
struct WrittenLine {
  std::string text;
  bool indented = false;  // starts with the walk's two blanks
};

class NoteWalk {
 public:
  NoteWalk() { lines_.push_back({"", false}); }

  void walkRecord(const uint8_t* text) {
    for (size_t at = 0; at < kTextLength; ++at) {
      const uint8_t byte = text[at];
      if (byte > 1 && byte != '\n') {
        // A run of plain characters goes on the line in one piece.
        size_t end = at + 1;
        while (end < kTextLength && text[end] > 1 && text[end] != '\n') ++end;
        lines_.back().text.append(reinterpret_cast<const char*>(text + at),
                                  end - at);
        c_ += static_cast<long>(end - at);
        at = end - 1;
      } else if (byte == 1 && c_ == 0) {
        breakLine();
        c_ = 1;
      } else if (byte != 0) {
        put(static_cast<char>(byte));
        ++c_;
      } else if (c_ == 0) {
        c_ = 1;
      } else if (c_ == 1) {
        c_ = 0;
        return;  // the rest of this record is skipped
      } else {
        breakLine();
        c_ = 0;
      }
    }
  }

  const std::vector<WrittenLine>& lines() const { return lines_; }

 private:
  void breakLine() { lines_.push_back({std::string(kIndent), true}); }

  // A newline byte in the text ends the line in the notes file too.
  void put(char ch) {
    if (ch == '\n') {
      lines_.push_back({"", false});
    } else {
      lines_.back().text.push_back(ch);
    }
  }

  std::vector<WrittenLine> lines_;
  long c_ = 0;
};

void trimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

std::vector<std::string> printedNoteLines(
    const std::vector<const uint8_t*>& records) {
  NoteWalk walk;
  for (const uint8_t* text : records) walk.walkRecord(text);
  std::vector<std::string> out;
  for (const WrittenLine& line : walk.lines()) {
    std::string text = line.text.substr(line.indented ? kIndent.size() : 0);
    trimTrailingBlanks(text);
    out.push_back(std::move(text));
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace gedcom_export

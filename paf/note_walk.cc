/*
 * Splits a note chain's byte stream into text runs and line breaks for a visitor, carrying count_
 * from record to record.
 */
#include "paf/note_walk.h"

namespace paf {

void NoteWalk::walkRecord(const uint8_t* text) {
  constexpr size_t kLength = kNoteTextLength;
  for (size_t at = 0; at < kLength; ++at) {
    const uint8_t byte = text[at];
    if (byte == 0) {
      if (count_ == 1) {
        // The open line gets no lineBreak, so text of the next record joins it.
        count_ = 0;
        return;
      }
      if (count_ == 0) {
        count_ = 1;
      } else {
        visitor_.lineBreak(NoteBreak::kLineEnd);
        count_ = 0;
      }
    } else if (byte == 1 && count_ == 0) {
      visitor_.lineBreak(NoteBreak::kEmptyLine);
      count_ = 1;
    } else if (byte == '\n') {
      visitor_.lineBreak(NoteBreak::kNewline);
      ++count_;
    } else {
      // A run of text goes to the visitor in one piece.
      size_t end = at + 1;
      while (end < kLength && text[end] != 0 && text[end] != '\n') ++end;
      visitor_.text(
          std::string_view(reinterpret_cast<const char*>(text + at), end - at));
      count_ += static_cast<uint32_t>(end - at);
      // The loop's ++at then lands on the byte that stopped the run.
      at = end - 1;
    }
  }
}

}  // namespace paf

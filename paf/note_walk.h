#pragma once

#include <cstdint>
#include <string_view>

#include "paf/records.h"

// The line structure of note text. The texts of a note chain's records make
// one byte stream, in which the bytes 0 and 1 mark the lines. The walk counts
// the bytes since the last line break (the count goes on from one record of
// the chain into the next) and reads each byte by that count:
//
//   byte 0, count 0    nothing; the count becomes 1
//   byte 0, count 1    ends the record: its remaining bytes are skipped (so
//                      a line of one character is stored with a blank after
//                      it, and the zero bytes that fill a record end it)
//   byte 0, count 2+   a line end: a new line starts
//   byte 1, count 0    an empty line: a new line starts, count 1
//   '\n'               the line ends where it stands (the notes file is read
//                      by lines); the count goes on
//   any other byte     text, byte 1 within a line included
namespace paf {

enum class NoteBreak {
  kLineEnd,    // a zero byte ended a line
  kEmptyLine,  // a byte 1 at the start of a line
  kNewline,    // a '\n' byte in the text
};

// Receives what the walk finds, in order.
class NoteVisitor {
 public:
  virtual ~NoteVisitor() = default;
  // A run of text bytes; it holds no zero byte and no '\n'.
  virtual void text(std::string_view bytes) = 0;
  virtual void lineBreak(NoteBreak kind) = 0;
};

// Walks the records of one note chain, one call per record in chain order.
class NoteWalk {
 public:
  explicit NoteWalk(NoteVisitor& visitor) : visitor_(visitor) {}

  // Requires: `text` holds kNoteTextLength bytes.
  void walkRecord(const uint8_t* text);

 private:
  NoteVisitor& visitor_;
  uint32_t count_ = 0;  // bytes since the last line break
};

}  // namespace paf

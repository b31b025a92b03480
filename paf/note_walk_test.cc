#include "paf/note_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace paf {
namespace {

using namespace std::string_literals;

// The walk as a text: text runs in brackets, "|" a line end, "^" an empty
// line, "/" a newline byte.
class Trace : public NoteVisitor {
 public:
  void text(std::string_view bytes) override {
    out += "[" + std::string(bytes) + "]";
  }
  void lineBreak(NoteBreak kind) override {
    out += kind == NoteBreak::kLineEnd     ? "|"
           : kind == NoteBreak::kEmptyLine ? "^"
                                           : "/";
  }
  std::string out;
};

// Walks `records`, each zero-filled to the length of a note text.
std::string walkOf(const std::vector<std::string>& records) {
  Trace trace;
  NoteWalk walk(trace);
  for (const std::string& bytes : records) {
    std::string text = bytes;
    text.resize(kNoteTextLength, '\0');
    walk.walkRecord(reinterpret_cast<const uint8_t*>(text.data()));
  }
  return trace.out;
}

TEST(NoteWalk, BytePatterns) {
  const std::pair<std::string, std::string> cases[] = {
      {"AB\0CD\0"s, "[AB]|[CD]|"},
      // A byte 1 at a line start is an empty line; inside a line it is text.
      {"\x01"
       "AB\0"s,
       "^[AB]|"},
      {"\x01\x01"
       "A\x01"
       "B\0"s,
       "^[\x01"
       "A\x01"
       "B]|"},
      // A zero byte after a line of one character ends the record.
      {"AB\0X\0IGNORED\0"s, "[AB]|[X]"},
      // A zero byte at a line start counts as one character.
      {"\0\0SKIPPED\0"s, ""},
      {"AB\0\0X\0"s, "[AB]|[X]|"},
      // A newline byte ends the line; the count goes on through it.
      {"AB\nCD\0"s, "[AB]/[CD]|"},
      {"\n\0MORE"s, "/"},
      {"\n\x01"
       "A\0"s,
       "/[\x01"
       "A]|"},
      {""s, ""},
  };
  for (const auto& [bytes, walked] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_EQ(walked, walkOf({bytes}));
  }
}

TEST(NoteWalk, TheCountGoesOnIntoTheNextRecord) {
  // A line of one character at the end of the first record: the zero byte
  // that starts the second ends that record too, and the line goes on.
  const std::string a252(252, 'a');
  EXPECT_EQ("[" + a252 + "]|[X][MORE]|",
            walkOf({a252 + "\0X"s, "\0SKIPPED\0"s, "MORE\0"s}));
  // A run that fills a record goes on in the next one.
  const std::string a254(254, 'a');
  EXPECT_EQ("[" + a254 + "][bc]|", walkOf({a254, "bc\0"s}));
}

}  // namespace
}  // namespace paf

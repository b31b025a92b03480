#include "paf/note_lines.h"

#include <gtest/gtest.h>

#include "paf/paf_writer.h"

namespace paf {
namespace {

using Lines = std::vector<std::string>;

// The note records of `stream`, cut into 254-byte texts as a chain holds it.
Lines linesOf(std::string_view stream) {
  std::vector<NoteBlock> blocks;
  for (size_t at = 0; at < stream.size() || blocks.empty(); at += 254) {
    NoteBlock block{};
    for (size_t i = 0; i < 254 && at + i < stream.size(); ++i) {
      block[i] = static_cast<uint8_t>(stream[at + i]);
    }
    blocks.push_back(block);
  }
  std::vector<const uint8_t*> texts;
  for (const NoteBlock& block : blocks) texts.push_back(block.data());
  return printedNoteLines(texts);
}

TEST(NoteLines, EncodedTextComesBackLineByLine) {
  const std::string long300(300, 'x');
  EXPECT_EQ((Lines{"", "first", "", "x", long300, "last"}),
            linesOf(encodeNoteText("\nfirst\n\nx\n" + long300 + "\nlast")));
}

TEST(NoteLines, TheByteWalkOfTheNotesPage) {
  using namespace std::string_literals;
  struct Case {
    std::string stream;
    Lines lines;
  };
  const Case cases[] = {
      // Text on the name line, then an indented line.
      {"AB\0CD\0"s, {"AB", "CD"}},
      // A byte 1 at the start: the name line stays empty.
      {"\x01"
       "AB\0"s,
       {"", "AB"}},
      // A zero byte after a line of one character ends the record:
      // "IGNORED" is not printed.
      {"AB\0X\0IGNORED\0"s, {"AB", "X"}},
      // Byte 1 after a line end makes an empty line; trailing blanks go.
      {"\x01"
       "AB  \0\x01"
       "CD\0"s,
       {"", "AB", "", "CD"}},
      // A newline byte in the text ends the line without an indent.
      {"\x01"
       "AB\nCD\0"s,
       {"", "AB", "CD"}},
      // Nothing but zeros.
      {std::string(10, '\0'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.stream));
    EXPECT_EQ(c.lines, linesOf(c.stream));
  }
}

TEST(NoteLines, TextRunsOnFromOneRecordIntoTheNext) {
  // The first record ends in the middle of a word; the line goes on.
  std::string stream = "\x01";
  stream += std::string(252, 'a');
  stream += "bc";
  stream += std::string(1, '\0');
  EXPECT_EQ((Lines{"", std::string(252, 'a') + "bc"}), linesOf(stream));
}

}  // namespace
}  // namespace paf

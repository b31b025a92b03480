/*
 * Checks the line breaking of wrapLines, first with short texts at small widths and exact results,
 * then with a long generated text where only the line length is checked.
 */
#include "gedcom_import/note_text.h"

#include <gtest/gtest.h>

namespace gedcom_import {
namespace {

TEST(WrapLines, BreaksAtBlanks) {
  struct Case {
    const char* text;
    size_t width;
    const char* wrapped;
  };
  const Case cases[] = {
      {"short line", 78, "short line"},
      {"aaa bbb ccc", 7, "aaa bbb\nccc"},
      {"aaa bbb ccc", 6, "aaa\nbbb\nccc"},
      {"aaaaaaaaaa bb", 5, "aaaaaaaaaa\nbb"},  // a long word stays whole
      {"aaaaaaaaaa", 5, "aaaaaaaaaa"},
      {"one\n\ntwo three", 5, "one\n\ntwo\nthree"},
      {"\nabc def", 3, "\nabc\ndef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.wrapped, wrapLines(c.text, c.width));
  }
}

TEST(WrapLines, NoLineOverWidthUnlessOneWord) {
  std::string text;
  // Words are 1 to 13 characters long, well under the width, so no line may be over it.
  for (int i = 0; i < 200; ++i) text += std::string(i % 13 + 1, 'x') + ' ';
  const std::string wrapped = wrapLines(text);
  size_t start = 0;
  while (start < wrapped.size()) {
    size_t end = wrapped.find('\n', start);
    // The last line has no line break after it.
    if (end == std::string::npos) end = wrapped.size();
    EXPECT_LE(end - start, kNoteLineWidth);
    start = end + 1;
  }
}

}  // namespace
}  // namespace gedcom_import

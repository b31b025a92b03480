/*
 * Checks the byte mapping of the three character sets against a table of chosen bytes, and the
 * parsing of their names.
 */
#include "render/charset.h"

#include <gtest/gtest.h>

namespace render {
namespace {

struct CharsetCase {
  Charset charset;
  uint8_t byte;
  char32_t code;
};

// The same byte appears under different sets where they part: 0x82 is a letter in CP437 but prints
// nothing in Roman-8. A code of 0 stands for a byte that prints nothing.
constexpr CharsetCase kCases[] = {
    {Charset::kCp437, 0x41, U'A'},  {Charset::kRoman8, 0x7E, U'~'},
    {Charset::kCp437, 0x82, U'é'},  {Charset::kCp437, 0xC4, U'─'},
    {Charset::kCp437, 0xE1, U'ß'},  {Charset::kCp437, 0xFF, 0x00A0},
    {Charset::kRoman8, 0xC5, U'é'}, {Charset::kRoman8, 0xDE, U'ß'},
    {Charset::kRoman8, 0xA1, U'À'}, {Charset::kRoman8, 0xFE, U'±'},
    {Charset::kRoman8, 0x82, 0},    {Charset::kRoman8, 0xFF, U' '},
    {Charset::kLatin1, 0xE9, U'é'}, {Charset::kLatin1, 0x9F, 0},
    {Charset::kCp437, 0x1B, 0},     {Charset::kLatin1, 0x7F, 0},
};

TEST(Charset, MapsBytesToUnicode) {
  for (const CharsetCase& c : kCases) {
    // Cast to int because a uint8_t would be streamed as a character, not as a number.
    SCOPED_TRACE(testing::Message()
                 << int(c.charset) << " byte " << int(c.byte));
    EXPECT_EQ(c.code, toUnicode(c.charset, c.byte));
  }
}

TEST(Charset, ParsesNames) {
  EXPECT_EQ(Charset::kRoman8, parseCharset("roman8"));
  EXPECT_EQ(Charset::kLatin1, parseCharset("latin1"));
  EXPECT_EQ(Charset::kCp437, parseCharset("cp437"));
  // Names are matched with their case.
  EXPECT_FALSE(parseCharset("CP437").has_value());
}

}  // namespace
}  // namespace render

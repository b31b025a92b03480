/*
 * Tests the code page 437 conversions in both directions and the UTF-8 encoding they are compared
 * with. One test walks the printable bytes there and back; the others use chosen cases for
 * controls, lookalikes and characters the code page lacks.
 */
#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"

namespace platform {
namespace {

TEST(Cp437ToUtf8, KeepsAsciiAndHidesControls) {
  EXPECT_EQ(cp437ToUtf8("Jos\x82 M\x81ller \xE1"),
            "Jos\xC3\xA9 M\xC3\xBCller \xC3\x9F");
  // The literal is split because a hex escape swallows every hex digit after it, and 'b' is one.
  // The length of 6 keeps the text from ending at the NUL.
  EXPECT_EQ(cp437ToUtf8(std::string("a\x1B"
                                    "b\0c\x7F",
                                    6)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD");
  EXPECT_EQ("\xE2\x94\x80\xE2\x96\xA0\xC2\xA0", cp437ToUtf8("\xC4\xFE\xFF"));
}

TEST(Cp437ByteOf, EveryByteComesBack) {
  // An int counter can pass 0xFF and end the loop, which an 8-bit one could not.
  for (int b = 0x20; b <= 0xFF; ++b) {
    // 0x7F becomes U+FFFD, which has no byte to return to.
    if (b == 0x7F) continue;
    SCOPED_TRACE(b);
    const char32_t code = b < 0x80
                              ? static_cast<char32_t>(b)
                              : static_cast<char32_t>(kCp437High[b - 0x80]);
    EXPECT_EQ(static_cast<char>(b), cp437ByteOf(code));
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(b))),
              codePointToUtf8(code));
  }
}

TEST(Cp437ByteOf, LookalikesAndWhat437Lacks) {
  // The inputs are code points, not bytes: byte 0x9B is the cent sign, but U+009B is a control
  // character and has no byte.
  const std::pair<char32_t, std::optional<char>> cases[] = {
      {0x03B2, '\xE1'},        // Greek beta, drawn as sharp s
      {0x00B5, '\xE6'},        // micro sign, the table's own
      {0x03BC, '\xE6'},        // Greek mu
      {0x03A9, '\xEA'},        // Greek omega, the table's own
      {0x2126, '\xEA'},        // ohm sign
      {0x2211, '\xE4'},        // n-ary summation
      {0x2205, '\xED'},        // empty set
      {0x2208, '\xEE'},        // element of
      {0x0141, std::nullopt},  // L with stroke
      {0x20AC, std::nullopt},  // euro sign
      {0x00, std::nullopt},   {0x1B, std::nullopt},   {0x7F, std::nullopt},
      {0x9B, std::nullopt},   {0xFFFD, std::nullopt},
  };
  for (const auto& [code, byte] : cases) {
    SCOPED_TRACE(static_cast<unsigned>(code));
    EXPECT_EQ(byte, cp437ByteOf(code));
  }
}

// One character for each UTF-8 length, from one byte to four.
TEST(CodePointToUtf8, EveryLength) {
  EXPECT_EQ("A", codePointToUtf8(U'A'));
  EXPECT_EQ("\xC3\xA9", codePointToUtf8(U'é'));
  EXPECT_EQ("\xE2\x94\x80", codePointToUtf8(U'─'));
  EXPECT_EQ("\xF0\x9F\x98\x80", codePointToUtf8(0x1F600));
}

}  // namespace
}  // namespace platform

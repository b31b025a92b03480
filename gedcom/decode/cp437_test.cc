/*
 * Checks the code page 437 conversion from both sides. The byte table is compared with ICU's own
 * ibm-437 converter, and utf8ToCp437 is put through round trips, spelled-out cases and control
 * characters. utf8ToCp437 adds to the Counts it is given, so each conversion whose totals are
 * checked starts with a new one.
 */
#include "gedcom/decode/cp437.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include "platform/code_page_437.h"

namespace gedcom {
namespace {

TEST(Cp437Test, HighHalfMatchesIcusTable) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* icu = ucnv_open("ibm-437", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (b == 0xE6)
      continue;  // micro sign here, Greek mu in ICU; both read back
    char byte = static_cast<char>(b);
    char utf8[8];
    UErrorCode one = U_ZERO_ERROR;
    int32_t n =
        ucnv_convert("UTF-8", "ibm-437", utf8, sizeof utf8, &byte, 1, &one);
    ASSERT_TRUE(U_SUCCESS(one));
    // The string takes its length from n, as one byte of the upper half grows to two or three
    // bytes of UTF-8.
    EXPECT_EQ(platform::cp437ToUtf8(std::string(1, byte)), std::string(utf8, n))
        << b;
  }
  ucnv_close(icu);
  // U+00B5 and U+03BC are two characters that share the byte 0xE6, which is why the loop above
  // can't compare that byte.
  Counts counts;
  EXPECT_EQ(utf8ToCp437("\xC2\xB5 \xCE\xBC", counts), "\xE6 \xE6");
}

TEST(Cp437Test, EveryByteComesBack) {
  for (int b = 0x20; b <= 0xFF; ++b) {
    // The result of utf8ToCp437 is not to hold 0x7F or bytes below 0x20, so these could not come
    // back.
    if (b == 0x7F) continue;
    std::string byte(1, static_cast<char>(b));
    Counts counts;
    EXPECT_EQ(utf8ToCp437(platform::cp437ToUtf8(byte), counts), byte) << b;
    EXPECT_EQ(counts.transliterated + counts.replaced, 0u);
  }
}

TEST(Cp437Test, Utf8ToCp437TransliteratesWhat437Lacks) {
  struct Case {
    const char* utf8;
    const char* cp437;
    std::size_t transliterated;
    std::size_t replaced;
  };
  // Counts go by source character, not by bytes written: U+2103 becomes the two bytes 0xF8 and 'C'
  // but adds one to transliterated.
  const Case cases[] = {
      {"plain ASCII", "plain ASCII", 0, 0},
      {"Jos\xC3\xA9 Stra\xC3\x9F"
       "e",
       "Jos\x82 Stra\xE1"
       "e",
       0, 0},
      {"Jose\xCC\x81", "Jos\x82", 0, 0},  // NFC first
      {"\xC5\x81ukasz D\xC5\x99"
       "ev\xC3\xA1",
       "Lukasz Drev\xA0", 2, 0},
      {"\xC5\x92uvre", "OEuvre", 1, 0},
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "Ivan", 4, 0},  // Cyrillic
      {"q\xCC\x83", "q", 1, 0},                            // a lone mark
      {"\xE2\x82\xAC 5", "EUR 5", 1, 0},
      // Signs spelled by their compatibility forms: trade mark, a
      // superscript three, degrees Celsius.
      {"Acme\xE2\x84\xA2", "AcmeTM", 1, 0},
      {"m\xC2\xB3", "m3", 1, 0},
      {"20\xE2\x84\x83", "20\xF8" "C", 1, 0},
      {"\xE2\x87\x92", "?", 0, 1},  // an arrow has no spelling
      {"\xF0\x9F\x98\x80!", "?!", 0, 1},  // an emoji
      {"bad \xFF byte", "bad ? byte", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    Counts counts;
    EXPECT_EQ(utf8ToCp437(c.utf8, counts), c.cp437);
    EXPECT_EQ(counts.transliterated, c.transliterated);
    EXPECT_EQ(counts.replaced, c.replaced);
  }
}

TEST(Cp437Test, Utf8ToCp437NeverWritesControlBytes) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  controls += "\x7F\xC2\x9B";  // DEL and the C1 control CSI
  Counts counts;
  std::string out = utf8ToCp437(controls, counts);
  for (char ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
  }
  // 34 is the 32 characters U+0000 to U+001F, DEL, and U+009B, whose two bytes are one character.
  EXPECT_EQ(counts.controls, 34u);
  EXPECT_EQ(counts.replaced, 34u);

  Counts kept;
  // With kKeep the line feed passes uncounted, which leaves only 0x1B as a control.
  EXPECT_EQ(utf8ToCp437("a\nb\x1B", kept, LineFeeds::kKeep), "a\nb?");
  EXPECT_EQ(kept.controls, 1u);
}

}  // namespace
}  // namespace gedcom

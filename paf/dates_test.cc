/*
 * Checks the date texts, mostly from raw bytes, so that formatDate is tested together with the
 * decoding beneath it. A second test runs through the month codes by way of makeDate, and the last
 * covers today's date.
 */
#include "paf/dates.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "paf/paf_writer.h"

namespace paf {
namespace {

struct DateCase {
  std::array<uint8_t, 4> bytes;
  const char* text;
};

// In " 5 Mar 1850" the bytes 0x73 and 0xA1 give the year 0x73A (1850) and the month's upper bits,
// 1; 0x96 adds the month's low bit, making 3, then day 5 and modifier 2, exact. The bytes 00 00 02
// 00 are not the zero date, yet give "" because the exact modifier has no prefix.
constexpr DateCase kDates[] = {
    {{0x00, 0x00, 0x00, 0x00}, ""},
    {{0x73, 0xA0, 0x02, 0x00}, "1850"},
    {{0x73, 0xA0, 0x82, 0x00}, "Jan 1850"},
    {{0x73, 0xA1, 0x96, 0x00}, " 5 Mar 1850"},
    {{0x73, 0xA1, 0xBC, 0x00}, "BEF 15 Mar 1850"},
    {{0x73, 0xA0, 0x01, 0x00}, "ABT 1850"},
    {{0x73, 0xA1, 0x2A, 0x01}, "10 Feb 1850/1851"},
    {{0x76, 0xCA, 0x02, 0x00}, "INFANT 1900"},
    {{0x00, 0x07, 0x02, 0x00}, "SUBMITTED 0"},
    {{0x00, 0x00, 0x1E, 0x00}, " 7 NOMONTH 0"},
    {{0x00, 0x00, 0x03, 0x00}, "AFT "},
    {{0x00, 0x00, 0x02, 0x00}, ""},
    {{0x00, 0x00, 0x00, 0x05}, "BEF /5"},
    // Further patterns: a prefix before a padded day, the longest text, and
    // month codes without a word, which print as code 0.
    {{0x73, 0xA1, 0x97, 0x00}, "AFT  5 Mar 1850"},
    {{0xFF, 0xF9, 0x7C, 0xFF}, "BEF 31 CANCELLED 4095/4350"},
    {{0x73, 0xAC, 0x82, 0x00}, "NOMONTH 1850"},     // code 25
    {{0x73, 0xAF, 0x96, 0x00}, " 5 NOMONTH 1850"},  // code 31
};

PafDate dateOf(const std::array<uint8_t, 4>& bytes) {
  PafDate date;
  for (int i = 0; i < 4; ++i) date.bytes[i] = bytes[i];
  return date;
}

TEST(FormatDate, KnownPatterns) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.text);
    char buffer[kDateBufferSize];
    EXPECT_STREQ(c.text, formatDate(buffer, dateOf(c.bytes)));
  }
}

// Starts at 1 because code 0 without a day prints the year alone, "1994", with no word before it.
TEST(FormatDate, EveryMonthCodeHasAText) {
  for (unsigned code = 1; code < 32; ++code) {
    SCOPED_TRACE(code);
    char buffer[kDateBufferSize];
    const std::string word = code < 25 ? monthWords[code] : "NOMONTH";
    EXPECT_EQ(word + " 1994", formatDate(buffer, makeDate(1994, code, 0)));
  }
}

// std::tm counts months from 0 and years from 1900, so 2 is March and 124 is 2024.
TEST(TodayText, DayMonthAndFourDigitYear) {
  std::tm day{};
  day.tm_mday = 5;
  day.tm_mon = 2;
  day.tm_year = 94;
  const std::string first = todayText(day);
  day.tm_mday = 21;
  day.tm_mon = 11;
  day.tm_year = 124;
  EXPECT_EQ("21 Dec 2024", todayText(day));
  EXPECT_EQ("5 Mar 1994", first);  // a text of its own, not a shared buffer
}

}  // namespace
}  // namespace paf

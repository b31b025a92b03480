#include "gedcom_import/date_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "paf/dates.h"
#include "paf/paf_writer.h"

namespace gedcom_import {
namespace {

std::string hex(const paf::PafDate& d) {
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", d.bytes[0], d.bytes[1],
                d.bytes[2], d.bytes[3]);
  return text;
}

struct Case {
  const char* value;
  const char* phrase;
  const char* bytes;  // packed date in file order
  bool exact;
};

// 73A = 1850; month code in the low nibble of byte 1 and the top of byte 2.
constexpr Case kCases[] = {
    {"", "", "00000000", true},
    {"1850", "", "73A00200", true},
    {"JAN 1850", "", "73A08200", true},
    {"5 MAR 1850", "", "73A19600", true},
    {"05 mar 1850", "", "73A19600", true},
    {"BEF 15 MAR 1850", "", "73A1BC00", true},
    {"ABT 1850", "", "73A00100", true},
    {"AFT 1850", "", "73A00300", true},
    {"10 FEB 1850/51", "", "73A12A01", true},
    {"1899/00", "", "76B00201", true},
    {"@#DGREGORIAN@ 1850", "", "73A00200", true},
    {"GREGORIAN 1850", "", "73A00200", true},
    // What the packed date cannot hold claims no more than the source.
    {"EST 1850", "", "73A00100", false},
    {"CAL 1850", "", "73A00100", false},
    {"INT 1850 (about the year of the flood)", "", "73A00100", false},
    {"BET 1850 AND 1860", "", "73A00300", false},
    {"BET MAR 1850 AND JUN 1850", "", "73A00200", false},
    {"BET 5 MAR 1850 AND 9 MAR 1850", "", "73A18200", false},
    {"FROM 1850 TO 1860", "", "73A00300", false},
    {"FROM 1850", "", "73A00300", false},
    {"TO 1850", "", "73A00000", false},
    // Julian dates keep day, month and year; from 1 Jan to 24 Mar up to
    // 1752 in two years.
    {"@#DJULIAN@ 2 MAR 1725", "", "6BC18A01", true},
    {"@#DJULIAN@ 24 MAR 1752", "", "6D71E201", true},
    {"@#DJULIAN@ FEB 1700", "", "6A310201", true},
    {"@#DJULIAN@ 25 MAR 1725", "", "6BD1E600", false},
    {"@#DJULIAN@ 2 MAR 1753", "", "6D918A00", false},
    {"@#DJULIAN@ MAR 1725", "", "6BD18200", false},
    {"@#DJULIAN@ 1700", "", "6A400200", false},
    {"@#DJULIAN@ 10 FEB 1750/51", "", "6D612A01", true},
    {"JULIAN 2 MAR 1725", "", "6BC18A01", true},
    {"ABT @#DJULIAN@ 2 MAR 1725", "", "6BC18901", true},
    // A calendar escape after a modifier or range word.
    {"ABT @#DJULIAN@ 1104", "", "45000100", false},
    {"BET @#DJULIAN@ 1100 AND @#DJULIAN@ 1110", "", "44C00300", false},
    {"FROM @#DGREGORIAN@ 1800", "", "70800300", false},
    {"ABT @#DGREGORIAN@ 5 MAR 1850", "", "73A19500", true},
    {"ABT GREGORIAN 1850", "", "73A00100", true},
    {"BEF @#DHEBREW@ 5610", "", "00000000", false},
    {"AFT @#DFRENCH R@ 1 VEND 10", "", "00000000", false},
    {"@#DHEBREW@ 5610", "", "00000000", false},
    {"@#DFRENCH R@ 1 VEND 10", "", "00000000", false},
    {"5000", "", "00000000", false},
    {"29 December 1812", "", "71467600", true},
    {"ABT Sept. 1812", "", "71448100", true},
    {"44 BCE", "", "00000000", false},
    {"7 MAR 1850", "at noon", "73A19E00", false},
    {"(about the flood)", "", "00000000", false},
    // Phrases in the printed form come back to the same bytes.
    {"(INFANT 1900)", "", "76CA0200", true},
    {"", "INFANT 1900", "76CA0200", true},
    {"(SUBMITTED 0)", "", "00070200", true},
    {"( 7 NOMONTH 0)", "", "00001E00", true},
    {"(AFT)", "", "00000300", true},
    {"(ABT)", "", "00000100", true},
    {"(BEF /5)", "", "00000005", true},
    {"(10 Feb 1850/1852)", "", "73A12A02", true},
    {"(ABT 1750/1751)", "", "6D600101", true},
    {"(BEF 31 CANCELLED 4095/4350)", "", "FFF97CFF", true},
    {"(DNS/CAN 1900)", "", "76CA8200", true},
    {"(PAFDATE 73AC8200)", "", "73AC8200", true},
    {"(pafdate 00000200)", "", "00000200", true},
    {"STILLBORN", "", "00098200", true},
    // Status words in other programs' phrases.
    {"(Stillborn, 1901)", "", "76D98200", false},
    {"", "died as an infant", "000A0200", false},
    {"(childhood)", "", "00000000", false},
};

TEST(ReadDate, Forms) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.value) + " | " + c.phrase);
    const DateReading r = readDate(c.value, c.phrase);
    EXPECT_EQ(c.bytes, hex(r.date));
    EXPECT_EQ(c.exact, r.exact);
  }
}

// Every packed date read back from the text the charts print for it, where
// that text determines the bytes.
TEST(ReadDate, PrintedTextComesBack) {
  const unsigned years[] = {0, 1, 1850, 4095};
  for (unsigned year : years) {
    for (unsigned month = 0; month <= 24; ++month) {
      for (unsigned day : {0u, 5u, 31u}) {
        for (unsigned mod = 0; mod < 4; ++mod) {
          for (unsigned dual : {0u, 1u, 255u}) {
            const paf::PafDate date =
                paf::makeDate(year, month, day, mod, dual);
            char text[paf::kDateBufferSize];
            paf::formatDate(text, date);
            if (std::string(text).find_first_not_of(' ') == std::string::npos)
              continue;  // the empty text: written as PAFDATE
            SCOPED_TRACE(text);
            const DateReading r = readDate(std::string("(") + text + ")");
            EXPECT_EQ(hex(date), hex(r.date));
            EXPECT_TRUE(r.exact);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace gedcom_import

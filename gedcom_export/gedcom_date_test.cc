#include "gedcom_export/gedcom_date.h"

#include <gtest/gtest.h>

#include "paf/paf_writer.h"

namespace gedcom_export {
namespace {

using paf::makeDate;

paf::PafDate bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return paf::PafDate{{b0, b1, b2, b3}};
}

struct DateCase {
  paf::PafDate date;
  const char* v551;    // the DATE payload in 5.5.1
  const char* phrase;  // the PHRASE in 7.0; "" for the 5.5.1 text as is
};

const DateCase kDates[] = {
    // Standard dates: the same text in both versions.
    {makeDate(1850, 0, 0), "1850", ""},
    {makeDate(1850, 1, 0), "JAN 1850", ""},
    {makeDate(1850, 3, 5), "5 MAR 1850", ""},
    {makeDate(1850, 3, 15, 0), "BEF 15 MAR 1850", ""},
    {makeDate(1850, 0, 0, 1), "ABT 1850", ""},
    {makeDate(1850, 12, 0, 3), "AFT DEC 1850", ""},
    {makeDate(1, 6, 30), "30 JUN 1", ""},
    {makeDate(4095, 0, 0), "4095", ""},
    // A dual year one apart: standard in 5.5.1 only.
    {makeDate(1750, 2, 10, 2, 1), "10 FEB 1750/51", "10 Feb 1750/1751"},
    {makeDate(1799, 0, 0, 0, 1), "BEF 1799/00", "BEF 1799/1800"},
    // Phrases: what the charts print, blanks at the ends trimmed.
    {makeDate(1850, 2, 10, 2, 2), "(10 Feb 1850/1852)", "10 Feb 1850/1852"},
    {makeDate(1900, 20, 0), "(INFANT 1900)", "INFANT 1900"},
    {makeDate(1923, 19, 0, 1), "(ABT STILLBORN 1923)", "ABT STILLBORN 1923"},
    {makeDate(0, 14, 0), "(SUBMITTED 0)", "SUBMITTED 0"},
    {makeDate(1929, 0, 7), "(7 NOMONTH 1929)", "7 NOMONTH 1929"},
    {makeDate(0, 3, 5), "(5 Mar 0)", "5 Mar 0"},
    {makeDate(0, 0, 0, 3), "(AFT)", "AFT"},
    {makeDate(0, 0, 0, 1), "(ABT)", "ABT"},
    {makeDate(0, 0, 0, 0, 5), "(BEF /5)", "BEF /5"},
    {makeDate(1850, 0, 0, 2, 255), "(1850/2105)", "1850/2105"},
    // Texts that do not give the bytes back: the bytes themselves.
    {bytes(0x00, 0x00, 0x02, 0x00), "(PAFDATE 00000200)", "PAFDATE 00000200"},
    {bytes(0x73, 0xAC, 0x82, 0x00), "(PAFDATE 73AC8200)", "PAFDATE 73AC8200"},
    {bytes(0x73, 0xAF, 0x96, 0x00), "(PAFDATE 73AF9600)", "PAFDATE 73AF9600"},
};

TEST(GedcomDate, EveryKindOfPackedDate) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.v551);
    const GedcomDate v551 = gedcomDate(c.date, GedcomVersion::k551);
    EXPECT_EQ(c.v551, v551.value);
    EXPECT_EQ("", v551.phrase);
    const GedcomDate v70 = gedcomDate(c.date, GedcomVersion::k70);
    if (c.phrase[0] == '\0') {
      EXPECT_EQ(c.v551, v70.value);
      EXPECT_EQ("", v70.phrase);
    } else {
      EXPECT_EQ("", v70.value);
      EXPECT_EQ(c.phrase, v70.phrase);
    }
  }
}

}  // namespace
}  // namespace gedcom_export

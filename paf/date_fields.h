#pragma once

#include "paf/records.h"

// The fields of a packed date and the codes they hold. The four bytes of a
// PafDate, in file order:
//
//   byte 0  bits 7-0  year, bits 11-4
//   byte 1  bits 7-4  year, bits 3-0
//           bits 3-0  monthCode, bits 4-1
//   byte 2  bit  7    monthCode, bit 0
//           bits 6-2  day (0 for none)
//           bits 1-0  modifier
//   byte 3  bits 7-0  dualYearOffset: the second year minus the year, 0 for
//                     none ("1750/1751" has offset 1)
//
// Every bit belongs to one field, so encodeDate(decodeDate(d)) gives d back.
namespace paf {

// The modifier: how the date relates to the day it names.
inline constexpr unsigned kModifierBefore = 0;
inline constexpr unsigned kModifierAbout = 1;
inline constexpr unsigned kModifierExact = 2;
inline constexpr unsigned kModifierAfter = 3;

// Month codes: 0 no month, 1 to 12 January to December, and 13 to 24 the
// status words that stand in place of a month (the charts print them from
// monthWords). Codes 25 to 31 have no word.
inline constexpr unsigned kNoMonth = 0;
inline constexpr unsigned kDecember = 12;
inline constexpr unsigned kStatusSeeNotes = 13;
inline constexpr unsigned kStatusSubmitted = 14;
inline constexpr unsigned kStatusCleared = 15;
inline constexpr unsigned kStatusUncleared = 16;
inline constexpr unsigned kStatusCompleted = 17;
inline constexpr unsigned kStatusCancelled = 18;
inline constexpr unsigned kStatusStillborn = 19;
inline constexpr unsigned kStatusInfant = 20;
inline constexpr unsigned kStatusDnsCan = 21;
inline constexpr unsigned kStatusDns = 22;
inline constexpr unsigned kStatusBic = 23;
inline constexpr unsigned kStatusChild = 24;
inline constexpr unsigned kMonthWordCount = 25;  // codes 0 to 24 have a word

// The largest values the fields can hold.
inline constexpr unsigned kMaxDateYear = 4095;
inline constexpr unsigned kMaxDualYearOffset = 255;

struct DateFields {
  unsigned year = 0;
  unsigned monthCode = kNoMonth;
  unsigned day = 0;
  unsigned modifier = kModifierExact;
  unsigned dualYearOffset = 0;
};

DateFields decodeDate(const PafDate& date);

// The packed date of the fields; each field keeps only the bits it has room
// for (a year of 4096 is stored as 0).
PafDate encodeDate(const DateFields& fields);

// encodeDate of the fields given one by one.
inline PafDate makeDate(unsigned year, unsigned monthCode, unsigned day,
                        unsigned modifier = kModifierExact,
                        unsigned dualYearOffset = 0) {
  return encodeDate({year, monthCode, day, modifier, dualYearOffset});
}

}  // namespace paf

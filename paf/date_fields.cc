/*
 * Packs and unpacks the four bytes of a date by shifts and masks. The two functions mirror each
 * other, so a change to one needs the same change in the other.
 */
#include "paf/date_fields.h"

#include <cstdint>

namespace paf {

DateFields decodeDate(const PafDate& date) {
  const uint8_t* b = date.bytes;
  DateFields f;
  f.year = static_cast<unsigned>(b[0]) << 4 | b[1] >> 4;
  // The month code straddles two bytes: March (3) has 1 in the low half of byte 1 and 1 in the top
  // bit of byte 2, and 1 << 1 | 1 gives 3.
  f.monthCode = (b[1] & 0xFu) << 1 | b[2] >> 7;
  f.day = (b[2] >> 2) & 0x1Fu;
  f.modifier = b[2] & 3u;
  f.dualYearOffset = b[3];
  return f;
}

PafDate encodeDate(const DateFields& f) {
  PafDate date;
  date.bytes[0] = static_cast<uint8_t>(f.year >> 4);
  date.bytes[1] =
      static_cast<uint8_t>((f.year & 0xFu) << 4 | (f.monthCode >> 1 & 0xFu));
  date.bytes[2] = static_cast<uint8_t>(
      (f.monthCode & 1u) << 7 | (f.day & 0x1Fu) << 2 | (f.modifier & 3u));
  date.bytes[3] = static_cast<uint8_t>(f.dualYearOffset);
  return date;
}

}  // namespace paf

#include "paf/dates.h"

#include <cstdint>
#include <cstdio>

#include "platform/format.h"

namespace paf {

const char* const monthWords[25] = {
    "NOMONTH", "Jan",       "Feb",       "Mar",       "Apr",
    "May",     "Jun",       "Jul",       "Aug",       "Sep",
    "Oct",     "Nov",       "Dec",       "SEENOTES",  "SUBMITTED",
    "CLEARED", "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN",
    "INFANT",  "DNS/CAN",   "DNS",       "BIC",       "CHILD"};

namespace {

constexpr const char* kModifierPrefix[4] = {"BEF ", "ABT ", "", "AFT "};

struct DateFields {
  unsigned year;
  unsigned monthCode;
  unsigned day;
  unsigned modifier;
  unsigned dualYearOffset;
};

// The fields of the packed date, taken from its bytes read little-endian.
DateFields decodeDate(const PafDate& date) {
  const uint32_t d = static_cast<uint32_t>(date.bytes[0]) |
                     static_cast<uint32_t>(date.bytes[1]) << 8 |
                     static_cast<uint32_t>(date.bytes[2]) << 16 |
                     static_cast<uint32_t>(date.bytes[3]) << 24;
  DateFields f;
  f.year = ((d & 0xFF) << 4) | ((d >> 12) & 0xF);
  f.monthCode = ((d >> 7) & 0x1E) | ((d >> 23) & 1);
  f.day = (d >> 18) & 0x1F;
  f.modifier = (d >> 16) & 3;
  f.dualYearOffset = d >> 24;
  return f;
}

// Codes without a word print as "NOMONTH".
const char* monthWord(unsigned code) {
  return code < 25 ? monthWords[code] : monthWords[0];
}

}  // namespace

char* formatDate(char* buffer, const PafDate& date) {
  buffer[0] = '\0';
  const uint8_t* b = date.bytes;
  if ((b[0] | b[1] | b[2] | b[3]) == 0) return buffer;
  const DateFields f = decodeDate(date);
  // At most 4 + 2 + 1 + 9 + 1 + 4 + 1 + 4 characters: well inside the buffer.
  char* out = platform::putText(buffer, kModifierPrefix[f.modifier]);
  if (f.monthCode != 0 || f.day != 0) {
    if (f.day != 0) {
      out = platform::putDecimalRight(out, f.day, 2);
      *out++ = ' ';
    }
    out = platform::putText(out, monthWord(f.monthCode));
    *out++ = ' ';
    out = platform::putDecimal(out, f.year);
  } else if (f.year != 0) {
    out = platform::putDecimal(out, f.year);
  }
  if (f.dualYearOffset != 0) {
    *out++ = '/';
    out = platform::putDecimal(out, f.year + f.dualYearOffset);
  }
  *out = '\0';
  return buffer;
}

const char* todayText(const std::tm& today) {
  static char text[kDateBufferSize];
  const int month = today.tm_mon + 1;
  const char* word = month >= 1 && month <= 12 ? monthWords[month] : "";
  std::snprintf(text, sizeof text, "%d %s %d", today.tm_mday, word,
                today.tm_year + 1900);
  return text;
}

}  // namespace paf

/*
 * Writes a packed date as text into the caller's buffer, and today's date as a string. formatDate
 * works from left to right: each helper returns the place where the next part goes, and the parts
 * are prefix, day, month word, year and second year. The buffer must have room for the longest
 * text, 26 characters and the NUL.
 */
#include "paf/dates.h"

#include <cstdint>
#include <cstdio>

#include "platform/format.h"

namespace paf {

// The index is the month code, so the order is fixed. formatDate's length count relies on no word
// being longer than nine letters.
const char* const monthWords[kMonthWordCount] = {
    "NOMONTH", "Jan",       "Feb",       "Mar",       "Apr",
    "May",     "Jun",       "Jul",       "Aug",       "Sep",
    "Oct",     "Nov",       "Dec",       "SEENOTES",  "SUBMITTED",
    "CLEARED", "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN",
    "INFANT",  "DNS/CAN",   "DNS",       "BIC",       "CHILD"};

namespace {

// Indexed by the modifier: before, about, exact, after.
constexpr const char* kModifierPrefix[4] = {"BEF ", "ABT ", "", "AFT "};

// Codes without a word print as "NOMONTH".
const char* monthWord(unsigned code) {
  return code < kMonthWordCount ? monthWords[code] : monthWords[0];
}

}  // namespace

char* formatDate(char* buffer, const PafDate& date) {
  buffer[0] = '\0';
  const uint8_t* b = date.bytes;
  // Without this exit the all-zero date would print as "BEF ", since modifier 0 means before.
  if ((b[0] | b[1] | b[2] | b[3]) == 0) return buffer;
  const DateFields f = decodeDate(date);
  // At most 4 + 2 + 1 + 9 + 1 + 4 + 1 + 4 characters: well inside the buffer.
  char* out = platform::putText(buffer, kModifierPrefix[f.modifier]);
  // A day or month code brings the year out even when it is 0, as in "SUBMITTED 0"; a year of 0 on
  // its own prints nothing.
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

std::string todayText(const std::tm& today) {
  char text[kDateBufferSize];
  const int month = today.tm_mon + 1;
  // A month outside 1 to 12 gives an empty word, not a read past the month names.
  const char* word = month >= 1 && month <= 12 ? monthWords[month] : "";
  std::snprintf(text, sizeof text, "%d %s %d", today.tm_mday, word,
                today.tm_year + 1900);
  return text;
}

}  // namespace paf

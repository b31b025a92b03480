/*
 * Turns full or partial dates into the last day they can mean; the packed-date overload unpacks
 * its fields and leaves the calendar work to the numeric one.
 */
#include "living/dates.h"

#include "paf/date_fields.h"

namespace living {

namespace {

bool leapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int monthLength(int year, int month) {
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30,
                                     31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : kLengths[month - 1];
}

}  // namespace

std::optional<Day> latestDay(int year, int month, int day) {
  if (year <= 0) return std::nullopt;
  // Also keeps the kLengths index in range.
  if (month < 1 || month > 12) return Day{year, 12, 31};
  const int length = monthLength(year, month);
  // An impossible day becomes the month's end: 30 Feb 1900 gives 28 Feb.
  if (day < 1 || day > length) return Day{year, month, length};
  return Day{year, month, day};
}

std::optional<Day> latestDay(const paf::PafDate& date) {
  const paf::DateFields f = paf::decodeDate(date);
  if (f.modifier == paf::kModifierAfter) return std::nullopt;
  const int year = static_cast<int>(f.year + f.dualYearOffset);
  // Tests the bare year, as year 0 with an offset of 1 would pass as year 1.
  if (f.year == 0) return std::nullopt;
  if (f.monthCode < 1 || f.monthCode > paf::kDecember) {
    return latestDay(year);
  }
  // A dual year names the month and day in the later year.
  return latestDay(year, static_cast<int>(f.monthCode),
                   static_cast<int>(f.day));
}

}  // namespace living

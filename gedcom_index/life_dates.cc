/*
 * Turns the text of a DATE value into one packed number. latestDayOf tries a cheap match first and
 * falls back to the import's date reader, and both results go through packedDay. yearOf scans
 * digits without reading the date, which lets RecordEvidence skip costlier readings.
 */
#include "gedcom_index/life_dates.h"

#include "gedcom_import/date_reading.h"
#include "living/dates.h"

namespace gedcom_index {
namespace {

constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR",
                                        "MAY", "JUN", "JUL", "AUG",
                                        "SEP", "OCT", "NOV", "DEC"};

bool digit(char c) { return c >= '0' && c <= '9'; }

// The latest day of the plain dates that most files hold ("5 MAR 1850",
// "MAR 1850", "1850"), read without the date reader; 0 for any other form
// (which the date reader then reads).
std::uint32_t plainDay(std::string_view value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
    value.remove_suffix(1);
  }
  int day = 0;
  int month = 0;
  std::size_t i = 0;
  if (i < value.size() && digit(value[i])) {
    while (i < value.size() && digit(value[i]) && day < 100) {
      day = day * 10 + (value[i++] - '0');
    }
    if (i == value.size()) {
      // The year alone.
      if (value.size() != 4 || value[0] == '0') return 0;
      return packedDay(living::latestDay(day));
    }
    // Days 29 to 31 go to the date reader, so no month length is checked here.
    if (value[i++] != ' ' || day < 1 || day > 28) return 0;
  }
  // "MAR 1850" is 8 characters, so this test also keeps value[i + 3] within the text.
  if (value.size() - i < 8 || value[i + 3] != ' ') return 0;
  for (int m = 0; m < 12; ++m) {
    if (value.substr(i, 3) == kMonths[m]) month = m + 1;
  }
  if (month == 0) return 0;
  const std::string_view year = value.substr(i + 4);
  if (year.size() != 4 || year[0] == '0') return 0;
  int y = 0;
  for (char c : year) {
    if (!digit(c)) return 0;
    y = y * 10 + (c - '0');
  }
  return packedDay(living::latestDay(y, month, day));
}

}  // namespace

std::uint32_t packedDay(const std::optional<living::Day>& day) {
  if (!day || day->year <= 0) return 0;
  // Five bits for the day, four for the month, the year above: 5 MAR 1850 gives 1850 * 512 + 3 *
  // 32 + 5 = 947301. RecordEvidence::date relies on this layout when it shifts by 9.
  return static_cast<std::uint32_t>(day->year) << 9 |
         static_cast<std::uint32_t>(day->month) << 5 |
         static_cast<std::uint32_t>(day->day);
}

std::optional<living::Day> unpackedDay(std::uint32_t packed) {
  if (packed == 0) return std::nullopt;
  return living::Day{static_cast<int>(packed >> 9),
                     static_cast<int>(packed >> 5 & 15),
                     static_cast<int>(packed & 31)};
}

std::uint32_t latestDayOf(std::string_view value) {
  if (const std::uint32_t plain = plainDay(value)) return plain;
  return packedDay(living::latestDay(gedcom_import::readDate(value).date));
}

std::uint16_t yearOf(std::string_view date) {
  std::size_t i = 0;
  while (i < date.size()) {
    if (date[i] < '0' || date[i] > '9') {
      ++i;
      continue;
    }
    std::size_t end = i;
    unsigned value = 0;
    while (end < date.size() && date[end] >= '0' && date[end] <= '9') {
      value = value * 10 + static_cast<unsigned>(date[end] - '0');
      // Capped so that a long run of digits cannot overflow; a capped run has over four digits and
      // is not returned.
      if (value > 9999) value = 10000;
      ++end;
    }
    // The whole run is measured, so 12345 is passed over instead of giving 1234.
    if (end - i == 3 || end - i == 4) return static_cast<std::uint16_t>(value);
    i = end;
  }
  return 0;
}

}  // namespace gedcom_index

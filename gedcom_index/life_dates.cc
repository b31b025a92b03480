#include "gedcom_index/life_dates.h"

#include "gedcom_import/date_reading.h"
#include "living/dates.h"

namespace gedcom_index {

std::uint32_t packedDay(const std::optional<living::Day>& day) {
  if (!day || day->year <= 0) return 0;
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
  return packedDay(living::latestDay(gedcom_import::readDate(value).date));
}

}  // namespace gedcom_index

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "living/privacy.h"

// The days the rule of who is living judges a person by, packed in four
// bytes each for the index of a large file: the year, month and day in
// calendar order, so that packed days compare as the days do; 0 for none.
namespace gedcom_index {

std::uint32_t packedDay(const std::optional<living::Day>& day);
std::optional<living::Day> unpackedDay(std::uint32_t packed);

// The latest possible day of a GEDCOM DATE value, read as the import reads
// it (living/dates.h); 0 for none.
std::uint32_t latestDayOf(std::string_view value);

// The first number of three or four digits standing alone in a date
// ("ABT 5 MAR 1850" gives 1850, "BET 1900 AND 1910" 1900), or 0: the year
// a search finds a person by, and no date ends before it.
std::uint16_t yearOf(std::string_view date);

// A person's marks in the index (FileIndex::lifeMarks_).
enum LifeMark : std::uint8_t {
  kEnded = 1,  // a death, burial or cremation is recorded
  // The record's living::Restriction, in these two bits.
  kRestrictionShift = 1,
  kRestrictionBits = 3 << kRestrictionShift,
  kBirthEventRestricted = 1 << 3,  // the event of the birth year
  kDeathEventRestricted = 1 << 4,  // the event of the death year
};

}  // namespace gedcom_index

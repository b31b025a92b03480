#pragma once

#include <optional>

#include "living/privacy.h"
#include "paf/records.h"

// The latest possible day of a recorded date, the side the rule judges a
// date on: a date tells that a person existed by then at the latest.
//   "1916"         31 Dec 1916
//   "Nov 1916"     30 Nov 1916
//   "1750/1751"    31 Dec 1751
//   "BEF 1916"     31 Dec 1916 (earlier still, which the rule may take)
//   "ABT 1916"     as "1916" (estimated, calculated and about dates name
//                  the day they are thought to be)
//   "AFT 1916"     none: no latest day
//   no year        none
namespace living {

// The last day of the year; of the month where `month` (1 to 12) is given;
// the day itself where `day` (1 to 31) is given too. None for year 0.
std::optional<Day> latestDay(int year, int month = 0, int day = 0);

// The latest day of a packed date. Status words in place of a month
// ("INFANT 1900") keep their year and no month.
std::optional<Day> latestDay(const paf::PafDate& date);

}  // namespace living

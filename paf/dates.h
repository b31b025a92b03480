#pragma once

#include <ctime>
#include <string>

#include "paf/date_fields.h"
#include "paf/records.h"

namespace paf {

inline constexpr int kDateBufferSize = 32;

// The words of month codes 0 to 24: "NOMONTH", "Jan" to "Dec", the status
// words "SEENOTES" to "CHILD".
extern const char* const monthWords[kMonthWordCount];

// The text of a packed date: "BEF 15 Mar 1850", "10 Feb 1850/1851", "AFT ",
// "" for the all-zero date. Month codes 25 to 31 print as code 0.
char* formatDate(char* buffer, const PafDate& date);

// Today's date as "5 Mar 1994", from a local date.
std::string todayText(const std::tm& today);

}  // namespace paf

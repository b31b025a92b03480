#pragma once

#include <string_view>

#include "paf/records.h"

// GEDCOM date values turned into packed dates.
//
// Accepted: the standard forms ("5 MAR 1850", "BEF 1850", "1750/51", with
// calendar escapes), ranges and periods (BET..AND, FROM..TO), approximations
// (ABT, EST, CAL, INT), date phrases in parentheses: the printed form of a
// packed date ("INFANT 1900", " 7 NOMONTH 0", "BEF /5"), "PAFDATE 73A19600"
// (the four bytes in file order) and free text that names a status word.
namespace gedcom_import {

struct DateReading {
  paf::PafDate date{};
  // True when the packed date says exactly what the text says; false when the
  // text claims something the packed date cannot hold (the caller keeps the
  // original text in the person's notes).
  bool exact = true;
};

// `value` is the DATE line's payload, `phrase` the text of a PHRASE line
// below it (empty when there is none).
DateReading readDate(std::string_view value, std::string_view phrase = {});

}  // namespace gedcom_import

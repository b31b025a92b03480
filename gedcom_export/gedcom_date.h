#pragma once

#include <string>

#include "gedcom_export/gedcom_version.h"
#include "paf/records.h"

// A packed date as a GEDCOM date. A date with a year from 1 to 4095, a month
// from none to December, a day only with a month and no dual year (in 5.5.1
// also a dual year one apart, "1750/51") is a standard date:
// "[BEF |ABT |AFT ][d ][MON ]y[/yy]". Anything else (a status word, a day
// without a month, year 0, another dual year) is a date phrase holding the
// text the charts print for it, blanks at its ends trimmed; where that text
// does not tell the bytes apart (month codes without a word, a non-zero date
// that prints as nothing) the phrase is "PAFDATE" and the four bytes in hex.
namespace gedcom_export {

struct GedcomDate {
  std::string value;   // the DATE payload: "ABT 1850", "(INFANT 1900)" in
                       // 5.5.1, empty for a phrase in 7.0
  std::string phrase;  // 7.0 only: the PHRASE text; empty otherwise
};

// Requires: some byte of `date` is not zero (the all-zero date is no date).
GedcomDate gedcomDate(const paf::PafDate& date, GedcomVersion version);

}  // namespace gedcom_export

/*
 * Turns a packed PAF date into the payload of a GEDCOM DATE line. gedcomDate decodes the date and
 * lets isStandard decide: a standard date is built from its fields, anything else goes through
 * phraseText, and the version decides whether the phrase stands in parentheses or in its own
 * member.
 */
#include "gedcom_export/gedcom_date.h"

#include <cstdio>

#include "paf/date_fields.h"
#include "paf/dates.h"

namespace gedcom_export {
namespace {

constexpr const char* kMonths[13] = {"",    "JAN", "FEB", "MAR", "APR",
                                     "MAY", "JUN", "JUL", "AUG", "SEP",
                                     "OCT", "NOV", "DEC"};
// Indexed by the modifier: before, about, exact, after.
constexpr const char* kModifiers[4] = {"BEF ", "ABT ", "", "AFT "};

bool isStandard(const paf::DateFields& f, GedcomVersion version) {
  const bool dualOk = f.dualYearOffset == 0 ||
                      (f.dualYearOffset == 1 && version == GedcomVersion::k551);
  // A day without a month fails here and becomes a phrase, so standardText never has to print one.
  return f.year >= 1 && f.year <= paf::kMaxDateYear &&
         f.monthCode <= paf::kDecember &&
         (f.day == 0 || f.monthCode != paf::kNoMonth) && dualOk;
}

std::string standardText(const paf::DateFields& f) {
  std::string text = kModifiers[f.modifier];
  if (f.day != 0) text += std::to_string(f.day) + " ";
  if (f.monthCode != paf::kNoMonth) {
    text += std::string(kMonths[f.monthCode]) + " ";
  }
  text += std::to_string(f.year);
  if (f.dualYearOffset != 0) {
    char tail[8];
    // isStandard has let through no offset but 1, so year + 1 is the second year. 1799 gives 1800
    // % 100 = 0, printed as "/00".
    std::snprintf(tail, sizeof tail, "/%02u", (f.year + 1) % 100);
    text += tail;
  }
  return text;
}

std::string trimmed(const char* text) {
  std::string_view view(text);
  while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  return std::string(view);
}

// The chart text, or the bytes in hex where the text does not determine them.
std::string phraseText(const paf::PafDate& date, const paf::DateFields& f) {
  char printed[paf::kDateBufferSize];
  std::string text = trimmed(paf::formatDate(printed, date));
  // Codes from kMonthWordCount on have no word of their own, so their printed text could not be
  // told apart.
  if (f.monthCode < paf::kMonthWordCount && !text.empty()) return text;
  char hex[24];
  std::snprintf(hex, sizeof hex, "PAFDATE %02X%02X%02X%02X", date.bytes[0],
                date.bytes[1], date.bytes[2], date.bytes[3]);
  return hex;
}

}  // namespace

GedcomDate gedcomDate(const paf::PafDate& date, GedcomVersion version) {
  const paf::DateFields f = paf::decodeDate(date);
  if (isStandard(f, version)) return {standardText(f), ""};
  std::string phrase = phraseText(date, f);
  if (version == GedcomVersion::k70) return {"", phrase};
  return {"(" + phrase + ")", ""};
}

}  // namespace gedcom_export

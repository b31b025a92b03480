#include "gedcom_export/gedcom_date.h"

#include <cstdio>

#include "paf/dates.h"

namespace gedcom_export {
namespace {

constexpr const char* kMonths[13] = {"",    "JAN", "FEB", "MAR", "APR",
                                     "MAY", "JUN", "JUL", "AUG", "SEP",
                                     "OCT", "NOV", "DEC"};
constexpr const char* kModifiers[4] = {"BEF ", "ABT ", "", "AFT "};

struct Fields {
  unsigned year, monthCode, day, modifier, dual;
};

// The fields as the chart text decodes them, from the bytes read
// little-endian.
Fields fieldsOf(const paf::PafDate& date) {
  const uint8_t* b = date.bytes;
  const uint32_t d =
      b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  return {((d & 0xFF) << 4) | ((d >> 12) & 0xF),
          ((d >> 7) & 0x1E) | ((d >> 23) & 1), (d >> 18) & 0x1F, (d >> 16) & 3,
          d >> 24};
}

bool isStandard(const Fields& f, GedcomVersion version) {
  const bool dualOk =
      f.dual == 0 || (f.dual == 1 && version == GedcomVersion::k551);
  return f.year >= 1 && f.year <= 4095 && f.monthCode <= 12 &&
         (f.day == 0 || f.monthCode != 0) && dualOk;
}

std::string standardText(const Fields& f) {
  std::string text = kModifiers[f.modifier];
  if (f.day != 0) text += std::to_string(f.day) + " ";
  if (f.monthCode != 0) text += std::string(kMonths[f.monthCode]) + " ";
  text += std::to_string(f.year);
  if (f.dual != 0) {
    char tail[8];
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
std::string phraseText(const paf::PafDate& date, const Fields& f) {
  char printed[paf::kDateBufferSize];
  std::string text = trimmed(paf::formatDate(printed, date));
  if (f.monthCode <= 24 && !text.empty()) return text;
  char hex[24];
  std::snprintf(hex, sizeof hex, "PAFDATE %02X%02X%02X%02X", date.bytes[0],
                date.bytes[1], date.bytes[2], date.bytes[3]);
  return hex;
}

}  // namespace

GedcomDate gedcomDate(const paf::PafDate& date, GedcomVersion version) {
  const Fields f = fieldsOf(date);
  if (isStandard(f, version)) return {standardText(f), ""};
  std::string phrase = phraseText(date, f);
  if (version == GedcomVersion::k70) return {"", phrase};
  return {"(" + phrase + ")", ""};
}

}  // namespace gedcom_export

/*
 * Parses the text of an xrefs.txt against the database it lies beside, and accepts it whole or not
 * at all. Each line must name a person of the database, no RIN or cross-reference may come twice,
 * and the final count must match. The first failure gives its reason and no persons.
 */
#include "family_file/xrefs_file.h"

#include <charconv>
#include <unordered_set>

namespace family_file {
namespace {

// The range is checked on the wide number, before the cast: 65537 would otherwise turn into RIN 1.
// A record of sex 'D' counts as no person, here and in personCount.
bool isPerson(const paf::DatabaseImage& database, unsigned long rin) {
  if (rin == 0 || rin > database.rinMax()) return false;
  const paf::IndividualRecord person =
      database.individual(static_cast<uint16_t>(rin), paf::ignoredWarnings());
  return person.sex != 'D';
}

size_t personCount(const paf::DatabaseImage& database) {
  size_t count = 0;
  for (unsigned long rin = 1; rin <= database.rinMax(); ++rin) {
    if (isPerson(database, rin)) ++count;
  }
  return count;
}

// One line into `person`; false with the reason.
bool readLine(std::string_view line, const paf::DatabaseImage& database,
              gedcom_import::PersonXref& person, std::string& why) {
  const size_t tab = line.find('\t');
  // Without a first tab this stays npos, so one test covers both missing tabs.
  const size_t second =
      tab == std::string_view::npos ? tab : line.find('\t', tab + 1);
  if (second == std::string_view::npos) {
    why = "no RIN, cross-reference and listing between tabs";
    return false;
  }
  unsigned long rin = 0;
  const auto [end, error] =
      std::from_chars(line.data(), line.data() + tab, rin);
  // from_chars stops at the first character that is no digit, so "2x" parses as 2 but ends short
  // of the tab and is refused; an empty field is an error.
  if (error != std::errc() || end != line.data() + tab ||
      !isPerson(database, rin)) {
    why = "RIN " + std::string(line.substr(0, tab)) +
          " is no person of the database";
    return false;
  }
  person.rin = static_cast<uint16_t>(rin);
  person.xref = std::string(line.substr(tab + 1, second - tab - 1));
  person.listing = std::string(line.substr(second + 1));
  return true;
}

}  // namespace

std::optional<std::vector<gedcom_import::PersonXref>> readXrefsText(
    std::string_view text, const paf::DatabaseImage& database,
    std::string& why) {
  std::vector<gedcom_import::PersonXref> persons;
  std::unordered_set<uint16_t> rins;
  std::unordered_set<std::string> xrefs;
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    const size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    // A last line without a line end takes all the remaining text, so the loop still ends.
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    gedcom_import::PersonXref person;
    std::string reason;
    if (!readLine(line, database, person, reason)) {
      why = "line " + std::to_string(number) + ": " + reason;
      return std::nullopt;
    }
    // Empty cross-references are not compared, so several persons may lack one.
    if (!rins.insert(person.rin).second ||
        (!person.xref.empty() && !xrefs.insert(person.xref).second)) {
      why = "line " + std::to_string(number) + ": RIN " +
            std::to_string(person.rin) + " or " + person.xref +
            " is given twice";
      return std::nullopt;
    }
    persons.push_back(std::move(person));
  }
  const size_t count = personCount(database);
  // The RINs are distinct and all in the database by now, so equal counts mean that nobody is left
  // out.
  if (persons.size() != count) {
    why = std::to_string(persons.size()) + " persons for the " +
          std::to_string(count) + " of the database";
    return std::nullopt;
  }
  return persons;
}

}  // namespace family_file

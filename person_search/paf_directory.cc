/*
 * Builds the searchable directory from a database's person records, with import listings laid over
 * them. readDirectory indexes the listings by RIN, then walks the records in RIN order, filling
 * the name and years from the record before it chooses between a listing's text and one it
 * composes. A single PersonReader serves the whole walk, so a text piece shared by many persons is
 * fetched and converted once.
 */
#include "person_search/paf_directory.h"

#include <algorithm>
#include <unordered_map>

#include "paf/date_fields.h"
#include "paf/dates.h"
#include "platform/code_page_437.h"

namespace person_search {
namespace {

// Keeps a reference to the database, which must outlive the reader.
class PersonReader {
 public:
  explicit PersonReader(const paf::DatabaseImage& database)
      : database_(database) {}

  std::string piece(uint16_t n) {
    // Number 0 stands for no piece, so neither the cache nor the database is asked.
    if (n == 0) return {};
    auto it = pieces_.find(n);
    if (it != pieces_.end()) return it->second;
    std::string text =
        platform::cp437ToUtf8(database_.pieceText(n, paf::ignoredWarnings()));
    pieces_.emplace(n, text);
    return text;
  }

  // The given names, the surname and the title of the record.
  void name(const paf::IndividualRecord& person, PersonEntry& entry) {
    std::string given;
    for (uint16_t n : person.givenNames) {
      const std::string word = piece(n);
      // Skipping empty pieces here keeps a gap among the given names from leaving a double space.
      if (word.empty()) continue;
      if (!given.empty()) given += ' ';
      given += word;
    }
    setName(entry, given, piece(person.surname), piece(person.title));
  }

  // The levels that are there, joined by ", ".
  std::string place(const paf::Place& place) {
    std::string text;
    for (uint16_t level : place.level) {
      const std::string word = piece(level);
      if (word.empty()) continue;
      if (!text.empty()) text += ", ";
      text += word;
    }
    return text;
  }

  // "  b. 5 Mar 1850 Boston, Suffolk", or "" when nothing is known.
  std::string event(const char* word, const paf::PafDate& date,
                    const paf::Place& where) {
    char buffer[paf::kDateBufferSize];
    std::string text = paf::formatDate(buffer, date);
    // With no date text find_first_not_of returns npos, and the erase then empties the string,
    // blanks included.
    text.erase(0, text.find_first_not_of(' '));  // the day stands right-aligned
    const std::string at = place(where);
    // The space goes in only between a date and a place, so a place alone follows the event word
    // directly.
    if (!at.empty()) text += (text.empty() ? "" : " ") + at;
    return text.empty() ? std::string() : std::string("  ") + word + " " + text;
  }

 private:
  const paf::DatabaseImage& database_;
  std::unordered_map<uint16_t, std::string> pieces_;
};

void addYears(PersonEntry& entry, const paf::IndividualRecord& person) {
  for (const paf::PafDate* date : {&person.birthDate, &person.deathDate}) {
    // A year of 0 means none is known. It is left out so that entry.years holds only years a query
    // can ask for.
    const unsigned year = paf::decodeDate(*date).year;
    if (year != 0) entry.years.push_back(static_cast<int>(year));
  }
}

// Blank lines add nothing, and a last line without a newline still counts: the missing '\n' gives
// npos, which is cut to the size. "Kalle\nBaron of Aldmoor\n" adds two names.
void addOtherNames(PersonEntry& entry, std::string_view lines) {
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    if (end > 0) entry.otherNames.emplace_back(lines.substr(0, end));
    lines.remove_prefix(std::min(end + 1, lines.size()));
  }
}

}  // namespace

Directory readDirectory(const paf::DatabaseImage& database,
                        std::span<const Listing> listings) {
  std::unordered_map<uint16_t, const Listing*> listed;
  // Stores pointers into the caller's span, which must stay in place during the walk. If two
  // listings share a RIN, the later one wins.
  for (const Listing& listing : listings) listed[listing.rin] = &listing;
  PersonReader reader(database);
  Directory directory;
  directory.reserve(database.rinMax());
  // The counter is wider than a RIN so that a maximum of 65535 still ends the loop; 16 bits would
  // wrap to 0.
  for (uint32_t rin = 1; rin <= database.rinMax(); ++rin) {
    const paf::IndividualRecord person =
        database.individual(static_cast<uint16_t>(rin), paf::ignoredWarnings());
    // 'D' in the sex field marks a deleted record. Its RIN is skipped, not reused, so later
    // persons keep their numbers.
    if (person.sex == 'D') continue;
    PersonEntry entry;
    entry.rin = static_cast<uint16_t>(rin);
    reader.name(person, entry);
    addYears(entry, person);
    auto it = listed.find(entry.rin);
    if (it != listed.end()) {
      entry.xref = std::string(it->second->xref);
      entry.listing = std::string(it->second->text);
      addOtherNames(entry, it->second->otherNames);
    } else {
      entry.xref = "@I" + std::to_string(rin) + "@";
      // Starts from entry.name, so reader.name must have run before this.
      entry.listing = entry.name +
                      reader.event("b.", person.birthDate, person.birthPlace) +
                      reader.event("d.", person.deathDate, person.deathPlace);
    }
    directory.add(std::move(entry));
  }
  return directory;
}

}  // namespace person_search

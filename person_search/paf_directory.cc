#include "person_search/paf_directory.h"

#include <unordered_map>

#include "paf/date_fields.h"
#include "paf/dates.h"
#include "platform/code_page_437.h"

namespace person_search {
namespace {

class PersonReader {
 public:
  explicit PersonReader(const paf::DatabaseImage& database)
      : database_(database) {}

  std::string piece(uint16_t n) {
    if (n == 0) return {};
    auto it = pieces_.find(n);
    if (it != pieces_.end()) return it->second;
    std::string text =
        platform::cp437ToUtf8(database_.pieceText(n, paf::ignoredWarnings()));
    pieces_.emplace(n, text);
    return text;
  }

  std::string name(const paf::IndividualRecord& person) {
    std::string text;
    auto add = [&text](const std::string& word) {
      if (word.empty()) return;
      if (!text.empty()) text += ' ';
      text += word;
    };
    for (uint16_t given : person.givenNames) add(piece(given));
    add(piece(person.surname));
    add(piece(person.title));
    return text;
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
    text.erase(0, text.find_first_not_of(' '));  // the day stands right-aligned
    const std::string at = place(where);
    if (!at.empty()) text += (text.empty() ? "" : " ") + at;
    return text.empty() ? std::string() : std::string("  ") + word + " " + text;
  }

 private:
  const paf::DatabaseImage& database_;
  std::unordered_map<uint16_t, std::string> pieces_;
};

void addYears(PersonEntry& entry, const paf::IndividualRecord& person) {
  for (const paf::PafDate* date : {&person.birthDate, &person.deathDate}) {
    const unsigned year = paf::decodeDate(*date).year;
    if (year != 0) entry.years.push_back(static_cast<int>(year));
  }
}

}  // namespace

Directory readDirectory(const paf::DatabaseImage& database,
                        std::span<const Listing> listings) {
  std::unordered_map<uint16_t, const Listing*> listed;
  for (const Listing& listing : listings) listed[listing.rin] = &listing;
  PersonReader reader(database);
  Directory directory;
  directory.reserve(database.rinMax());
  for (uint32_t rin = 1; rin <= database.rinMax(); ++rin) {
    const paf::IndividualRecord person =
        database.individual(static_cast<uint16_t>(rin), paf::ignoredWarnings());
    if (person.sex == 'D') continue;
    PersonEntry entry;
    entry.rin = static_cast<uint16_t>(rin);
    const std::string name = reader.name(person);
    setName(entry, name);
    addYears(entry, person);
    auto it = listed.find(entry.rin);
    if (it != listed.end()) {
      entry.xref = std::string(it->second->xref);
      entry.listing = std::string(it->second->text);
    } else {
      entry.xref = "@I" + std::to_string(rin) + "@";
      entry.listing = name +
                      reader.event("b.", person.birthDate, person.birthPlace) +
                      reader.event("d.", person.deathDate, person.deathPlace);
    }
    directory.add(std::move(entry));
  }
  return directory;
}

}  // namespace person_search

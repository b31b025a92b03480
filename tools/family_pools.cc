#include "tools/family_pools.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "paf/date_fields.h"

namespace tools {
namespace {

using paf::makeDate;
using paf::PafDate;

const char* const kMaleNames[] = {
    "Albert",   "Bernhard", "Carl",     "David",  "Emil",    "Franz",
    "Georg",    "Hans",     "Isaak",    "Jakob",  "Konrad",  "Ludwig",
    "Matthias", "Niklas",   "Otto",     "Paul",   "Rudolf",  "Samuel",
    "Thomas",   "Ulrich",   "Valentin", "Wendel", "J\x94rg", "Jos\x82"};
const char* const kFemaleNames[] = {
    "Agathe",    "Berta",  "Christine", "Dora",    "Elise",     "Frieda",
    "Gertrud",   "Hedwig", "Ida",       "Johanna", "Katharina", "Luise",
    "Magdalena", "Nora",   "Ottilie",   "Paula",   "Rosa",      "Sophie",
    "Theresia",  "Ursula", "Veronika",  "Wilma",   "B\x84rbel", "Zo\x89"};
const char* const kSurnames[] = {
    "Achterberg", "Baumgart",  "Claussen",        "Dreyer",
    "Ebeling",    "Fenske",    "Gerlach",         "Hartwig",
    "Iversen",    "J\x84ger",  "Kessler",         "Lorenz",
    "Mertens",    "Nolte",     "Osterkamp",       "Petersen",
    "Quast",      "Reimers",   "Stolte",          "Thiessen",
    "Ullrich",    "Vogt",      "Wendt",           "Zimmer",
    "M\x94ller",  "Sch\x81tz", "Hausmannsberger", "Vanderhoeven-Kral"};
// Places of four levels, some with levels missing.
const std::array<const char*, 4> kPlaces[] = {
    {"Aldmoor", "Westfold", "Norland", ""},
    {"Harrowgate", "", "Norland", ""},
    {"Kellby", "", "", "Sudmark"},
    {"", "Westfold", "", ""},
    {"Brindle", "Eastwick", "Norland", "Union"},
    {"Tarnow Mill", "Eastwick", "", ""},
    {"", "", "Norland", ""},
    {"St. Odo", "Marsh", "Sudmark", "Union"},
    {"Fennick", "", "", ""},
    {"Gr\x81nwald", "Westfold", "Norland", "Union"},
};
// What the parents of the generated generations did for a living.
const char* const kTrades[] = {
    "farmer",      "miller",   "carter",   "weaver",
    "smith",       "cooper",   "shepherd", "schoolmaster",
    "innkeeper",   "tailor",   "baker",    "ferryman",
    "wheelwright", "thatcher", "saddler",  "day labourer"};

// Sentences of the generated notes. %t is the trade, %q a place of the
// district, %a a year of the person's life, %k a small number, %h his or her.
const char* const kNoteSentences[] = {
    "Worked as a %t, like %h father.",
    "In the land register of %a as a %t with two fields at %q.",
    "Godparent to a neighbour's child at %q in %a.",
    "Moved to %q after the flood of %a.",
    "Churchwarden at %p for %k years.",
    "A bill of %a for a new thatch is among the family papers.",
    "Left a will naming every living child, and a cow for the youngest.",
    "Could sign %h name, as the marriage entry shows.",
    "Paid the tithe in grain and eggs, says the %q account book of %a.",
    "Sold a horse at the %q fair in %a.",
    "Remembered in a grandchild's letter as a fine singer of hymns.",
    "Lost a barn to lightning in %a and rebuilt it within the year.",
    "Kept the poor-box at %q for %k years.",
};

template <typename T, size_t N>
const T& pick(const T (&pool)[N], uint32_t n) {
  return pool[n % N];
}

// Generated note lines stay within this width, so that every line of the
// notes prints within the page and a line holding a blank is never longer
// than 78 characters.
constexpr size_t kNoteWidth = 76;

struct NoteFacts {
  std::string_view trade;
  std::string_view birthPlace;
  unsigned birthYear;
  const char* his;
};

// The first level of a place that is recorded.
template <typename Level>
std::string_view firstLevel(const std::array<Level, 4>& place) {
  for (const Level& level : place) {
    if (!std::string_view(level).empty()) return level;
  }
  return {};
}

void appendFullName(std::string& out, const paf::PersonSpec& entry) {
  for (const std::string& given : entry.given) {
    if (!given.empty()) out += given + ' ';
  }
  out += entry.surname;
}

// Appends the sentence with its fields filled in; n chooses the place, year
// and number it names.
void appendSentence(std::string& out, std::string_view sentence,
                    const NoteFacts& facts, uint32_t n) {
  for (size_t mark; (mark = sentence.find('%')) != std::string_view::npos;) {
    out.append(sentence.substr(0, mark));
    const char field = mark + 1 < sentence.size() ? sentence[mark + 1] : '%';
    sentence.remove_prefix(std::min(mark + 2, sentence.size()));
    switch (field) {
      case 't':
        out += facts.trade;
        break;
      case 'p':
        out += facts.birthPlace;
        break;
      case 'q':
        out += firstLevel(pick(kPlaces, n >> 4));
        break;
      case 'a':  // a year before the earliest death the pools give
        out += std::to_string(facts.birthYear + 18 + n % 22);
        break;
      case 'k':
        out += std::to_string(2 + n % 12);
        break;
      case 'h':
        out += facts.his;
        break;
    }
  }
  out.append(sentence);
}

// Breaks the paragraph that starts at text[from] (one line, words split by
// single blanks) at blanks into lines of at most width characters; a word
// longer than that stands alone on its line.
void wrapParagraph(std::string& text, size_t from, size_t width) {
  size_t lineStart = from;
  size_t lastBlank = std::string::npos;  // the last blank of this line
  for (size_t at = text.find(' ', from);; at = text.find(' ', at + 1)) {
    const size_t wordEnd = at == std::string::npos ? text.size() : at;
    if (wordEnd - lineStart > width && lastBlank != std::string::npos) {
      text[lastBlank] = '\n';
      lineStart = lastBlank + 1;
    }
    if (at == std::string::npos) return;
    lastBlank = at;
  }
}

}  // namespace

uint32_t FamilyPools::next() {
  // A fixed linear congruential sequence: the same numbers on every machine.
  state_ = state_ * 1103515245u + 12345u;
  return state_ >> 8;
}

std::string FamilyPools::givenName(char sex) {
  return sex == 'M' ? pick(kMaleNames, next()) : pick(kFemaleNames, next());
}

std::string FamilyPools::surname() { return pick(kSurnames, next()); }

std::array<std::string, 4> FamilyPools::place() {
  const auto& p = pick(kPlaces, next());
  return {p[0], p[1], p[2], p[3]};
}

PafDate FamilyPools::birthDate(unsigned year) {
  const unsigned month = 1 + next() % 12;
  const unsigned day = 1 + next() % 28;
  switch (made_ % 9) {
    case 0:
      return makeDate(year, month, 0);
    case 1:
      return makeDate(year, 0, 0);
    case 2:
      return makeDate(year, 0, 0, 1);
    case 3:
      return makeDate(year, month, day, 0);
    case 4:
      return makeDate(year, 0, 0, 3);
    case 5:
      return makeDate(year, 0, day);
    case 6:
      // Before 1752 the year began in March: early months carry two years.
      if (year < 1752) return makeDate(year, 1 + month % 3, day, 2, 1);
      return makeDate(year, month, day);
    default:
      return makeDate(year, month, day);
  }
}

PafDate FamilyPools::deathDate(unsigned birthYear) {
  const unsigned year = birthYear + 40 + next() % 45;
  switch (made_ % 11) {
    case 0:
      return makeDate(year, 1 + next() % 12, 1 + next() % 28);
    case 1:
      return makeDate(year, 0, 0, 1);
    case 2:
      return PafDate{};
    case 3:
      return makeDate(year, 0, 0, 3);
    case 4:
      return makeDate(year, 13, 0);  // SEENOTES
    case 5:
      return makeDate(year, 0, 0, 0);
    default:
      return makeDate(year, 0, 0);
  }
}

std::string FamilyPools::notes(const Person& person) {
  if (noteEvery_ == 0 || made_ % noteEvery_ != 0) return {};
  const paf::PersonSpec& entry = person.entry;
  // As many numbers are drawn as in every earlier version of the sample, so
  // that the persons made after this one stay the same.
  const unsigned drawn = 1 + next() % 9;
  const unsigned sentences = (drawn + 1) * 2 / 3;
  NoteFacts facts{.trade = "",
                  .birthPlace = firstLevel(entry.birthPlace),
                  .birthYear = person.birthYear,
                  .his = entry.sex == 'M' ? "his" : "her"};
  std::string text;
  text.reserve(512);
  text += '\n';
  appendFullName(text, entry);
  text += ", born at ";
  text += facts.birthPlace;
  text += " in " + std::to_string(person.birthYear) + ".";
  // Consecutive sentences of the pool, so that none comes twice.
  const uint32_t first = next();
  facts.trade = pick(kTrades, first / 16);
  for (unsigned i = 0; i < drawn; ++i) {
    const uint32_t n = i == 0 ? first : next();
    if (i < sentences) {
      text += ' ';
      appendSentence(text, pick(kNoteSentences, first + i), facts, n);
    }
  }
  const unsigned deathYear = yearOf(entry.deathDate);
  if (deathYear != 0) {
    text += " Died in " + std::to_string(deathYear);
    const std::string_view where = firstLevel(entry.deathPlace);
    if (!where.empty()) {
      text += " at ";
      text += where;
    }
    text += '.';
  }
  wrapParagraph(text, 1, kNoteWidth);
  return text;
}

Person FamilyPools::person(char sex, const std::string& surname,
                           unsigned childBirthYear) {
  ++made_;
  Person p;
  p.birthYear = childBirthYear - 22 - next() % 14;
  p.entry.given[0] = givenName(sex);
  if (next() % 3 == 0) {
    const std::string second = givenName(sex);
    if (second != p.entry.given[0]) p.entry.given[1] = second;
  }
  p.entry.surname = surname.empty() ? this->surname() : surname;
  p.entry.sex = sex;
  p.entry.birthDate = birthDate(p.birthYear);
  p.entry.birthPlace = place();
  p.entry.deathDate = deathDate(p.birthYear);
  if (next() % 4 != 0) p.entry.deathPlace = place();
  p.entry.notes = notes(p);
  return p;
}

PafDate FamilyPools::marriageDate(unsigned childBirthYear) {
  const unsigned year = childBirthYear - 1 - next() % 3;
  return made_ % 3 == 0 ? makeDate(year, 0, 0, 1)
                        : makeDate(year, 1 + next() % 12, 1 + next() % 28);
}

unsigned yearOf(const paf::PafDate& date) { return paf::decodeDate(date).year; }

}  // namespace tools

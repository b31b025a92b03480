#include "tools/family_pools.h"

#include <iterator>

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
const char* const kNoteLines[] = {
    "Baptised in the parish church the following week.",
    "Worked as a miller's hand, later as a carter.",
    "Named in the land register as holder of two fields.",
    "Witness at the wedding of a neighbour.",
    "Moved to the next village after the great flood.",
    "Recorded as a churchwarden for several years.",
    "Left a will naming all surviving children.",
    "Buried beside the old lime tree in the churchyard.",
};
const char* const kStartLines[] = {
    "Grew up on the family farm at Aldmoor.",
    "Attended the village school, then the grammar school in Harrowgate.",
    "Apprenticed as a cabinet maker in his uncle's workshop.",
    "Took over the workshop and added a small timber yard.",
    "Keeps the family papers, letters and photographs.",
    "Sang in the choir; played the trumpet in the town band.",
};
const char* const kFatherLines[] = {
    "Studied medicine and practised as a country doctor.",
    "Drove out to the farms in all weathers, first by bicycle.",
    "Wrote a short history of the parish for its anniversary.",
    "Served on the school board and the water board.",
};

template <typename T, size_t N>
const T& pick(const T (&pool)[N], uint32_t n) {
  return pool[n % N];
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

std::string FamilyPools::notes(const std::string& name) {
  if (noteEvery_ == 0 || made_ % noteEvery_ != 0) return {};
  std::string text = "\n" + name + ", as the records tell it:";
  const unsigned lines = 1 + next() % 9;
  for (unsigned i = 0; i < lines; ++i) {
    text += "\n";
    text += pick(kNoteLines, next());
  }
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
  p.entry.notes = notes(p.entry.given[0]);
  return p;
}

PafDate FamilyPools::marriageDate(unsigned childBirthYear) {
  const unsigned year = childBirthYear - 1 - next() % 3;
  return made_ % 3 == 0 ? makeDate(year, 0, 0, 1)
                        : makeDate(year, 1 + next() % 12, 1 + next() % 28);
}

std::string noteText(NoteKind kind, int lines) {
  std::string text = "\n";
  for (int i = 0; i < lines; ++i) {
    if (i > 0) text += "\n";
    switch (kind) {
      case kStartNote:
        text += pick(kStartLines, i);
        break;
      case kFatherNote:
        text += pick(kFatherLines, i);
        break;
      case kLongLineNote:
        text += pick(kNoteLines, i);
        break;
    }
  }
  return text;
}

unsigned yearOf(const paf::PafDate& date) {
  return static_cast<unsigned>(date.bytes[0]) << 4 | date.bytes[1] >> 4;
}

}  // namespace tools

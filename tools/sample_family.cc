/*
 * Builds the sample family in memory as a PafBuilder, which the caller then writes out.
 * SampleMaker adds fifteen persons of a chart and two wives by hand, grows older generations from
 * name and date pools through a queue, then adds later marriages and two more children. The steps
 * share the builder and a table from chart position to RIN, where the parents of position p stand
 * at 2p and 2p + 1. Each step reads what earlier ones stored, and the order in which persons are
 * added decides their RINs, so neither order can be changed freely.
 */
#include "tools/sample_family.h"

#include <array>
#include <deque>
#include <string>

#include "paf/date_fields.h"
#include "tools/family_pools.h"
#include "tools/sample_notes.h"

namespace tools {
namespace {

using paf::makeDate;
using paf::PafBuilder;
using paf::PafDate;
using paf::PersonSpec;

// Dates made by hand, by modifier name, for readability below.
PafDate on(unsigned day, unsigned month, unsigned year) {
  // makeDate wants the year first. All three are plain unsigned numbers, so the compiler would not
  // notice a swapped day and year.
  return makeDate(year, month, day);
}
// A 0 for month or day means that part is not known; the fourth argument picks the modifier, here
// 1 for "about".
PafDate about(unsigned year) { return makeDate(year, 0, 0, 1); }
PafDate before(unsigned day, unsigned month, unsigned year) {
  // Modifier 0 is a real one, "before", so it has to be passed; leaving it out gives the plain
  // date that on() makes.
  return makeDate(year, month, day, 0);
}
PafDate after(unsigned year) { return makeDate(year, 0, 0, 3); }

// The generations from the great-grandparents up: which lines go how far.
struct Line {
  // Counted so that the parents of position p stand at 2p and 2p + 1.
  int position;  // position of the great-grandparent on the first chart
  // Persons of this generation are still made but get no parents; position 1 is generation 1.
  int lastGeneration;
};
// Position 8 has to stay first, because addOlderGenerations takes the first marriage it makes for
// that of 8's parents. Position 13 is left out since it is given those same parents, and position
// 15 gets none.
constexpr Line kLines[] = {{8, 11}, {9, 8}, {10, 7}, {11, 6}, {12, 9}, {14, 5}};

// A person waiting for parents in the generated part of the tree.
struct Pending {
  // The person is already in the builder; what follows is kept here so that parents can be made
  // without reading the record again.
  uint16_t rin;
  int generation;
  char sex;
  // Handed on to the father only.
  std::string surname;
  unsigned birthYear;
  // Copied from the line to both parents, so one limit holds for the whole branch.
  int lastGeneration;
};

// Good for one build: build() moves the builder out at its end.
class SampleMaker {
 public:
  PafBuilder build();

 private:
  void addYoungGenerations();
  void addGreatGrandparents();
  void addOlderGenerations();
  uint16_t addParents(const Pending& child, std::deque<Pending>& queue);
  void addRemarriages();

  PafBuilder b_;
  FamilyPools pools_;
  // Index 0 stays unused so that the 2p and 2p + 1 rule works directly.
  uint16_t at_[16] = {};  // RIN by position on the first chart
  // 0 until addOlderGenerations has made the parents of position 8; it is then given to position
  // 13 as well.
  uint16_t greatGrandparentsMarriage_ = 0;
};

// The first three persons must stay in this order: the header promises RIN 1 for the start person,
// 2 for the spouse and 3 for the first wife. Anyone new has to be added after them.
void SampleMaker::addYoungGenerations() {
  at_[1] = b_.addPerson({.given = {"Lukas", "Emil", ""},
                         .surname = "Brenner",
                         .sex = 'M',
                         .birthDate = on(14, 6, 1986),
                         .birthPlace = {"Aldmoor", "Westfold", "Norland", ""},
                         .notes = kLukasNotes});
  const uint16_t spouse =
      b_.addPerson({.given = {"Clara", "", ""},
                    .surname = "Whitfield",
                    .sex = 'F',
                    .birthDate = on(2, 11, 1984),
                    .birthPlace = {"Harrowgate", "", "Norland", ""},
                    .notes = kClaraNotes});
  const uint16_t firstWife =
      b_.addPerson({.given = {"Nora", "", ""},
                    .surname = "Falk",
                    .sex = 'F',
                    .birthDate = makeDate(1985, 0, 0),
                    .birthPlace = {"", "Westfold", "", ""},
                    .notes = kNoraNotes});
  // The order of the marry calls sets the order of his marriages, whatever the RINs are. A test
  // expects RIN 3 first and RIN 2 second.
  b_.marry(at_[1], firstWife, on(5, 5, 2009), {"Aldmoor", "", "", ""});
  b_.marry(at_[1], spouse, on(21, 9, 2015), {"Harrowgate", "", "Norland"});
  at_[2] = b_.addPerson({.given = {"Martin", "", ""},
                         .surname = "Brenner",
                         .title = "Dr.",
                         .sex = 'M',
                         .birthDate = on(30, 1, 1955),
                         .birthPlace = {"Aldmoor", "Westfold", "Norland", ""},
                         .notes = kMartinNotes});
  // The literal is cut after \x82 because a hex escape takes every hex digit that follows, and "e"
  // is one. "Kr\x81ger" needs no cut, as "g" is not a hex digit.
  at_[3] = b_.addPerson({.given = {"Elisabeth",
                                   "Ren\x82"
                                   "e",
                                   ""},
                         .surname = "Kr\x81ger",
                         .sex = 'F',
                         .birthDate = on(8, 3, 1957),
                         .birthPlace = {"Kellby", "", "", "Sudmark"},
                         .deathDate = on(17, 10, 2019),
                         .deathPlace = {"Aldmoor", "Westfold", "Norland", ""},
                         .notes = kElisabethNotes});
  at_[4] = b_.addPerson({.given = {"Heinrich", "", ""},
                         .surname = "Brenner",
                         .sex = 'M',
                         .birthDate = about(1925),
                         .deathDate = before(3, 4, 1999),
                         .notes = kHeinrichNotes});
  at_[5] = b_.addPerson({.given = {"Anna", "", ""},
                         .surname = "Lindqvist",
                         .sex = 'F',
                         .birthDate = makeDate(1928, 7, 0),
                         .deathDate = makeDate(1958, 10, 0),
                         .notes = kAnnaNotes});
  // A day without a month, the reverse of Anna's month without a day.
  at_[6] = b_.addPerson({.given = {"Walter", "", ""},
                         .surname = "Kr\x81ger",
                         .title = "Jr.",
                         .sex = 'M',
                         .birthDate = makeDate(1929, 0, 7),
                         .deathDate = after(1980),
                         .notes = kWalterJuniorNotes});
  // She has no surname, and her death date is "after" with no year, which a test expects to read
  // as a bare "AFT ".
  at_[7] = b_.addPerson({.given = {"Margarete", "", ""},
                         .sex = 'F',
                         .birthDate = makeDate(1931, 0, 0),
                         .deathDate = makeDate(0, 0, 0, 3),
                         .notes = kMargareteNotes});
}

void SampleMaker::addGreatGrandparents() {
  // The 300 "=" signs make one line far wider than the page. The notes test counts exactly one
  // line over 78 characters, so no other note may have one.
  at_[8] =
      b_.addPerson({.given = {"Friedrich", "Wilhelm", ""},
                    .surname = "Brenner",
                    .sex = 'M',
                    .birthDate = on(12, 12, 1897),
                    .birthPlace = {"Aldmoor", "Westfold", "Norland", ""},
                    .deathDate = on(1, 8, 1970),
                    .notes = std::string(kFriedrichNotesHeadline) + "\n" +
                             std::string(300, '=') + kFriedrichNotesReport});
  // No given name at all, and a surname of 17 letters that fills the 17 bytes the name test looks
  // at, leaving no zero byte. The months 13 and 14 lie past December; so do others further down,
  // and the date test expects some dates to show as words.
  at_[9] = b_.addPerson({.surname = "Oberschwarzenbach",
                         .sex = 'F',
                         .birthDate = makeDate(1899, 13, 0),
                         .deathDate = makeDate(1961, 14, 0),
                         .notes = kOberschwarzenbachNotes});
  at_[10] = b_.addPerson({.given = {"Johann", "", ""},
                          .surname = "Lindqvist",
                          .sex = 'M',
                          .birthDate = makeDate(1898, 0, 0),
                          .birthPlace = {"", "", "", "Sudmark"},
                          .notes = kJohannNotes});
  // All three given names are filled. 1900 was not a leap year in the Gregorian calendar, so a
  // reader of this database cannot count on each date being a real day.
  at_[11] = b_.addPerson({.given = {"Ren\x82"
                                    "e",
                                    "B\x84rbel", "Zo\x89"},
                          .surname = "Dubois",
                          .sex = 'F',
                          .birthDate = on(29, 2, 1900),
                          .deathDate = makeDate(1969, 17, 0),
                          .notes = kReneeNotes});
  at_[12] = b_.addPerson({.given = {"Walter", "", ""},
                          .surname = "Kr\x81ger",
                          .title = "Sr.",
                          .sex = 'M',
                          .birthDate = makeDate(1901, 2, 0, 1),
                          .birthPlace = {"Kellby", "", "", "Sudmark"},
                          .notes = kWalterSeniorNotes});
  // The sister of position 8: her son Walter married his second cousin.
  at_[13] = b_.addPerson({.given = {"Wilhelmine", "", ""},
                          .surname = "Brenner",
                          .sex = 'F',
                          .birthDate = on(4, 4, 1903),
                          .birthPlace = {"Aldmoor", "Westfold", "Norland", ""},
                          .notes = kWilhelmineNotes});
  at_[14] = b_.addPerson({.given = {"Peter", "", ""},
                          .surname = "Jansen",
                          .sex = 'M',
                          .birthDate = makeDate(1902, 24, 0),
                          .notes = kPeterNotes});
  at_[15] = b_.addPerson({.given = {"Greta", "", ""},
                          .surname = "Holm",
                          .sex = 'F',
                          .birthDate = makeDate(1905, 16, 0),
                          .deathDate = makeDate(1990, 0, 0, 2, 0),
                          .notes = kGretaNotes});
  // Indexed by the child's position, so the year for position 6 is 1927, two years before his
  // birth. Entry 0 is a filler.
  constexpr unsigned kWeddingYears[8] = {0,    1984, 1953, 1955,
                                         1922, 1926, 1927, 1929};
  // For child 6 this marries positions 12 and 13 and makes them his parents. Even positions are
  // passed as husband and odd ones as wife, so men must stand at even places. All fifteen persons
  // have to be in at_ by now.
  for (int child = 1; child <= 7; ++child) {
    const uint16_t mrin = b_.marry(at_[2 * child], at_[2 * child + 1],
                                   makeDate(kWeddingYears[child], 6, 0));
    b_.setParents(at_[child], mrin);
  }
}

// Adds a father and a mother for the child, marries them, and queues both so that they may get
// parents in turn. Returns the marriage so that the caller can reuse it.
uint16_t SampleMaker::addParents(const Pending& child,
                                 std::deque<Pending>& queue) {
  const int generation = child.generation + 1;
  // Both persons are dated from the child's birth year, the mother with a year two later than the
  // one used for the father.
  const Person father = pools_.person('M', child.surname, child.birthYear);
  const Person mother = pools_.person('F', "", child.birthYear + 2);
  const uint16_t f = b_.addPerson(father.entry);
  const uint16_t m = b_.addPerson(mother.entry);
  const uint16_t mrin =
      b_.marry(f, m, pools_.marriageDate(child.birthYear), pools_.place());
  b_.setParents(child.rin, mrin);
  queue.push_back({f, generation, 'M', father.entry.surname, father.birthYear,
                   child.lastGeneration});
  queue.push_back({m, generation, 'F', mother.entry.surname, mother.birthYear,
                   child.lastGeneration});
  return mrin;
}

// Works breadth first: all lines gain a generation before one of them goes further. The queue is
// filled in full before any person is added, so the record reference p is read only while the
// builder stands still.
void SampleMaker::addOlderGenerations() {
  std::deque<Pending> queue;
  for (const Line& line : kLines) {
    const paf::IndividualRecord& p = b_.individual(at_[line.position]);
    // Positions 8 to 15 are the fourth generation, after 1, 2 to 3 and 4 to 7. The record holds
    // the surname as a number, so its text is fetched from the builder.
    queue.push_back({at_[line.position], 4, p.sex, b_.pieceText(p.surname),
                     yearOf(p.birthDate), line.lastGeneration});
  }
  // The queue hands persons out in the order of kLines, so the first marriage made belongs to the
  // parents of position 8.
  bool first = true;
  while (!queue.empty()) {
    const Pending child = queue.front();
    queue.pop_front();
    // From the seventh generation on only the fathers' lines go further.
    if (child.generation >= child.lastGeneration) continue;
    // A line reaches eight persons in generation 7, four of them men, so each later generation
    // adds eight instead of doubling. Position 8 thus gets 2 + 4 + 8 + 8 + 8 + 8 + 8 = 46
    // ancestors up to generation 11.
    if (child.generation >= 7 && child.sex != 'M') continue;
    const uint16_t mrin = addParents(child, queue);
    if (first) greatGrandparentsMarriage_ = mrin;  // the parents of position 8
    first = false;
  }
  // Makes 8 and 13 brother and sister. Their sons at 4 and 6 are then first cousins, and 2 and 3,
  // who marry, are second cousins, which gives the tree ancestors reached by two lines.
  b_.setParents(at_[13], greatGrandparentsMarriage_);
}

// A widower who married again, a woman married three times, and a brother and
// a sister of position 4 who died young.
void SampleMaker::addRemarriages() {
  // The five persons added here take the last five RINs, and a test expects notes on each of them.
  const uint16_t second = b_.addPerson({.given = {"Ingrid", "", ""},
                                        .surname = "Sch\x84"
                                                   "fer",
                                        .sex = 'F',
                                        .birthDate = about(1932),
                                        .notes = kIngridNotes});
  // Follows his 1953 marriage, which addGreatGrandparents has already made.
  b_.marry(at_[4], second, on(9, 9, 1960), {"Aldmoor", "", "", ""});
  const uint16_t earlier = b_.addPerson({.given = {"Jos\x82", "", ""},
                                         .surname = "Marchetti",
                                         .sex = 'M',
                                         .birthDate = about(1894),
                                         .deathDate = makeDate(1918, 10, 0),
                                         .notes = kJoseNotes});
  const uint16_t later = b_.addPerson({.given = {"J\x94rg", "", ""},
                                       .surname = "\x8F"
                                                  "berg",
                                       .sex = 'M',
                                       .birthDate = makeDate(1890, 0, 0),
                                       .notes = kJoergNotes});
  // Her marriage to position 10 becomes the second of her chain: the chain
  // is started again with the earlier marriage and linked on from there.
  const uint16_t johannMarriage = b_.individual(at_[10]).firstMarriage;
  // With 0 here she counts as unmarried, so the next marry call makes the 1917 marriage the first
  // of her chain.
  b_.individual(at_[11]).firstMarriage = 0;
  b_.marry(earlier, at_[11], makeDate(1917, 0, 0));
  // Only the wife's link is set; position 10 keeps his own first marriage. Without this line her
  // marriage to him would drop out of her chain.
  b_.marriage(b_.individual(at_[11]).firstMarriage).wifeNextMarriage =
      johannMarriage;
  // Must come after the relinking: a link made to this marriage earlier would be overwritten. Her
  // chain now runs 1917, 1926, after 1940.
  b_.marry(later, at_[11], after(1940));
  const uint16_t stillborn = b_.addPerson({.given = {"Karl", "", ""},
                                           .surname = "Brenner",
                                           .sex = 'M',
                                           .birthDate = makeDate(1923, 19, 0),
                                           .notes = kKarlNotes});
  // Position 4's own parents are reused, so this needs the setParents calls of
  // addGreatGrandparents.
  b_.setParents(stillborn, b_.individual(at_[4]).parentsMarriage);
  const uint16_t infant = b_.addPerson({.given = {"Marie", "", ""},
                                        .surname = "Brenner",
                                        .sex = 'F',
                                        .birthDate = makeDate(1926, 20, 0),
                                        .notes = kMarieNotes});
  b_.setParents(infant, b_.individual(at_[4]).parentsMarriage);
}

// The order is fixed: the chart must be complete before lines grow from it, and the remarriages
// change marriages that already exist.
PafBuilder SampleMaker::build() {
  addYoungGenerations();
  addGreatGrandparents();
  addOlderGenerations();
  addRemarriages();
  addSampleSubmitter(b_);
  // b_ is a member, so a plain return would copy it; the move leaves this object with nothing more
  // to build.
  return std::move(b_);
}

}  // namespace

PafBuilder buildSampleFamily() { return SampleMaker().build(); }

void addSampleSubmitter(PafBuilder& builder) {
  // Seven fields of 41, 41, 41, 41, 26, 26 and 8 bytes.
  const std::pair<const char*, size_t> fields[] = {
      {"Sample Family Archive", 41},
      {"1 Nowhere Lane", 41},
      {"Aldmoor", 41},
      {"", 41},
      {"Westfold", 26},
      {"Norland", 26},
      {"00000", 8}};
  std::string record;
  for (const auto& [text, width] : fields) {
    std::string field(text);
    // Pads with zero bytes to the fixed width, giving records of 4 * 41 + 2 * 26 + 8 = 224 bytes.
    // A text longer than its width would be cut, and one that just fills it has no zero byte at
    // its end.
    field.resize(width, '\0');
    record += field;
  }
  builder.addAddressRecord(record);
}

}  // namespace tools

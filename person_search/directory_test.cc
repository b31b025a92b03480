/*
 * Checks the folding of names, the distance between misspelt words, and the Directory built on
 * both. DirectoryTest asks through resolve(), while ForgivingSearchTest calls find() and nearest()
 * directly, so a bare number can give different results in the two. person() makes the entries and
 * rinsOf() turns results into RINs, which lets the tables state both who is found and in what
 * order. The fixture is built anew for each test, so persons added in one are not seen by another.
 */
#include "person_search/directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "person_search/folding.h"
#include "person_search/matching.h"

namespace person_search {
namespace {

using ::testing::ElementsAre;

TEST(FoldedWords, AccentsCaseAndSeparators) {
  EXPECT_THAT(foldedWords("Müller-Lüdenscheidt"),
              ElementsAre("muller", "ludenscheidt"));
  EXPECT_THAT(foldedWords("  STRAßE Ærø Łódź  "),
              ElementsAre("strasse", "aero", "lodz"));
  EXPECT_THAT(foldedWords("Jose\xCC\x81 O'Brien 1948"),  // combining accent
              ElementsAre("jose", "o", "brien", "1948"));
  // The literal is split because "b" is a hex digit and would be read as part of the escape. The
  // stray byte is not valid UTF-8 and must part the words, not join them.
  EXPECT_THAT(foldedWords("Bad\xFF"
                          "byte"),
              ElementsAre("bad", "byte"));
  EXPECT_THAT(foldedWords("Σοφία"), ElementsAre("sophia"));
  EXPECT_TRUE(foldedWords(" -/ ").empty());
}

TEST(NearDistance, EditsWithinReach) {
  struct Case {
    const char* query;
    const char* word;
    std::optional<unsigned> edits;
  };
  // No value stands for two outcomes: equal words and words too far apart. The reach grows with
  // length: "anxx" is refused for its two edits, while "vixtorxa" may have two and "vxxtorxa"
  // fails with three. Swapped neighbours count as one edit.
  const Case cases[] = {
      {"ana", "anna", 1},
      {"anxx", "anna", std::nullopt},
      {"hnaover", "hanover", 1},  // neighbours swapped
      {"hanvoer", "hanover", 1},
      {"victria", "victoria", 1},
      {"vixtorxa", "victoria", 2},
      {"vxxtorxa", "victoria", std::nullopt},
      {"hanover", "hanover", std::nullopt},  // a match, not a near miss
      {"ab", "", std::nullopt},
      {"stolte", "stoltenberg", std::nullopt},
      {"xq", "x", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " " + c.word);
    EXPECT_EQ(c.edits, nearDistance(c.query, c.word));
  }
}

struct Named {
  uint16_t rin;
  const char* given;
  const char* surname;
  std::vector<int> years = {};
  const char* title = "";
  std::vector<std::string> otherNames = {};
};

// The cross-reference is derived from the RIN, so 58 gives "@I58@". The name goes through
// setName(), as the search reads the separate pieces, and the listing is just the name without
// dates.
PersonEntry person(const Named& named) {
  PersonEntry entry;
  entry.rin = named.rin;
  entry.xref = "@I" + std::to_string(named.rin) + "@";
  setName(entry, named.given, named.surname, named.title);
  entry.listing = entry.name;
  entry.years = named.years;
  entry.otherNames = named.otherNames;
  return entry;
}

// The order is kept, so comparing with a list also checks the ranking.
std::vector<uint16_t> rinsOf(const std::vector<const PersonEntry*>& found) {
  std::vector<uint16_t> out;
  for (const PersonEntry* p : found) out.push_back(p->rin);
  return out;
}

class DirectoryTest : public ::testing::Test {
 protected:
  // Two persons are called Charles Windsor and differ only in further names and year, and
  // "Windsorff" begins with "Windsor" to set a prefix against a whole word.
  DirectoryTest() {
    people_.add(person({1, "Charles Philip Arthur", "Windsor", {1948}}));
    people_.add(person({2, "Charlotte", "Windsor", {1815, 1880}}));
    people_.add(person({3, "Anna", "Müller"}));
    people_.add(person({4, "Charles", "Windsor", {1700}}));
    people_.add(person({58, "Carl", "Windsorff", {1948}}));
  }

  std::vector<uint16_t> rins(std::string_view who) const {
    return rinsOf(people_.resolve(who));
  }

  Directory people_;
};

TEST_F(DirectoryTest, NamesAPerson) {
  struct Case {
    const char* who;
    std::vector<uint16_t> rins;
  };
  // "charl" starts both Charles and Charlotte, so those three come in RIN order, and Carl is left
  // out. "99999999" is beyond the 16 bits of a RIN and must find nobody instead of wrapping to
  // some other person.
  const Case cases[] = {
      {"charl windsor", {1, 2, 4}},
      {"charles windsor", {1, 4}},
      {"windsor", {1, 2, 4, 58}},  // whole pieces before prefixes
      {"windsorf", {58}},
      {"CHARLES windsor 1948", {1}},
      {"windsor 1948", {1, 58}},
      {"muller", {3}},
      {"MÜLLER", {3}},
      {"@I58@", {58}},
      {"  58 ", {58}},
      {"1948", {}},  // a number alone is a RIN, and none is 1948
      {"@I99@", {}},
      {"99999999", {}},
      {"windsor 1815 1880", {2}},
      {"smith", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    EXPECT_EQ(c.rins, rins(c.who));
  }
}

TEST_F(DirectoryTest, APersonAddedAfterAFindIsFound) {
  EXPECT_EQ(std::vector<uint16_t>{3}, rins("anna"));
  // The search above has already built the word index, so this add() must drop it or Annabel would
  // be missed. She comes second because "anna" is only the start of her name.
  people_.add(person({9, "Annabel", "Lee"}));
  EXPECT_EQ((std::vector<uint16_t>{3, 9}), rins("anna"));
}

TEST_F(DirectoryTest, XrefsLine) {
  EXPECT_EQ("58\t@I58@\tCarl Windsorff", xrefsLine(*people_.byRin(58)));
  EXPECT_EQ(nullptr, people_.byXref("@I5@"));
}

// A family with titles, nicknames, a surname prefix and names that share
// words in different parts.
class ForgivingSearchTest : public ::testing::Test {
 protected:
  ForgivingSearchTest() {
    people_.add(person({1,
                        "Victoria Alexandrina",
                        "Hanover",
                        {1819, 1901},
                        "",
                        {"Queen of England"}}));
    people_.add(person({2, "Georgette", "Brun"}));
    people_.add(person({3, "Leopold George", "Saxe-Coburg"}));
    people_.add(person({4, "Mary", "George"}));
    people_.add(person({5, "George", "Windsor", {1865}}));
    people_.add(person({6, "Maria", "de Medicis"}));
    // "hanover" is both the surname and part of another name here, so the person has one word in
    // two parts and must still be listed once.
    people_.add(person({7,
                        "Albert Edward",
                        "Hanover",
                        {},
                        "",
                        {"Bertie", "Albert Edward /Hanover/"}}));
    people_.add(person({8, "Henry", "Tudor", {}, "King George"}));
    people_.add(person({9, "Anna", "Brun"}));
  }

  Directory people_;
};

TEST_F(ForgivingSearchTest, FindsByEveryNameAndRanksByPart) {
  struct Case {
    const char* words;
    std::vector<uint16_t> found;
  };
  // The word "george" stands in a different part of the name for each person, which fixes the
  // whole ranking in one query. "brun anna" shows that the order of the query words is free, and
  // "victria hanover" that find() forgives no misspelling.
  const Case cases[] = {
      {"queen victoria", {1}},
      {"england", {1}},
      {"bertie hanover", {7}},
      {"de medicis", {6}},
      {"medicis", {6}},
      {"@I7@", {7}},
      {"7", {7}},     // a RIN
      {"1865", {5}},  // no RIN 1865: a year
      // First given name, other given name, surname, title, then a prefix.
      {"george", {5, 3, 4, 8, 2}},
      {"hanover", {1, 7}},
      {"brun anna", {9}},
      {"victria hanover", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(c.found, rinsOf(people_.find(c.words)));
  }
}

TEST_F(ForgivingSearchTest, OffersTheNearestNamesWhenNothingMatches) {
  struct Case {
    const char* words;
    std::vector<uint16_t> nearest;
  };
  // "geroge" does not offer Georgette, though "george" finds her: edits are counted against the
  // whole word, not its beginning. In "victoria hannover 1819" only the surname needs an edit,
  // which is enough for a near miss.
  const Case cases[] = {
      {"victria hanover", {1}},
      {"hannover", {1, 7}},
      {"victoria hannover 1819", {1}},
      {"victria 1820", {}},      // years are not forgiven
      {"geroge", {5, 3, 4, 8}},  // two letters swapped
      {"ana", {9}},              // one edit for a short word
      {"anxx", {}},              // two are too many
      {"vixtorxa", {1}},         // two for a longer one
      {"vxxtorxa", {}},
      {"medecis", {6}},
      {"xyzzy", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(c.nearest, rinsOf(people_.nearest(c.words)));
  }
  EXPECT_EQ("Did you mean Victoria Alexandrina Hanover (@I1@)?",
            didYouMean({"Victoria Alexandrina Hanover (@I1@)"}));
  EXPECT_EQ("Did you mean A (@I1@), B (@I2@) or C (@I3@)?",
            didYouMean({"A (@I1@)", "B (@I2@)", "C (@I3@)"}));
  EXPECT_EQ("", didYouMean({}));
}

TEST_F(ForgivingSearchTest, OffersAtMostAFewNearMisses) {
  // "anni" is one edit from "anne" and from "anna", so these ten and the fixture's Anna Brun make
  // eleven candidates. The test needs more persons if kSuggestions ever rises above that.
  for (uint16_t rin = 20; rin < 30; ++rin) {
    people_.add(person({rin, "Anne", "Brun"}));
  }
  EXPECT_EQ(kSuggestions, people_.nearest("anni").size());
}

}  // namespace
}  // namespace person_search

#include "person_search/directory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "person_search/folding.h"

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
  EXPECT_THAT(foldedWords("Bad\xFF" "byte"), ElementsAre("bad", "byte"));
  EXPECT_THAT(foldedWords("Σοφία"), ElementsAre("sophia"));
  EXPECT_TRUE(foldedWords(" -/ ").empty());
}

PersonEntry person(uint16_t rin, std::string name, std::vector<int> years) {
  PersonEntry entry;
  entry.rin = rin;
  entry.xref = "@I" + std::to_string(rin) + "@";
  entry.listing = name;
  setName(entry, name);
  entry.years = std::move(years);
  return entry;
}

class DirectoryTest : public ::testing::Test {
 protected:
  DirectoryTest() {
    people_.add(person(1, "Charles Philip Arthur Windsor", {1948}));
    people_.add(person(2, "Charlotte Windsor", {1815, 1880}));
    people_.add(person(3, "Anna Müller", {}));
    people_.add(person(4, "Charles Windsor", {1700}));
    people_.add(person(58, "Carl Windsorff", {1948}));
  }

  std::vector<uint16_t> rins(std::string_view who) const {
    std::vector<uint16_t> out;
    for (const PersonEntry* p : people_.resolve(who)) out.push_back(p->rin);
    return out;
  }

  Directory people_;
};

TEST_F(DirectoryTest, NamesAPerson) {
  struct Case {
    const char* who;
    std::vector<uint16_t> rins;
  };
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
  people_.add(person(9, "Annabel Lee", {}));
  EXPECT_EQ((std::vector<uint16_t>{3, 9}), rins("anna"));
}

TEST_F(DirectoryTest, XrefsLine) {
  EXPECT_EQ("58\t@I58@\tCarl Windsorff", xrefsLine(*people_.byRin(58)));
  EXPECT_EQ(nullptr, people_.byXref("@I5@"));
}

}  // namespace
}  // namespace person_search

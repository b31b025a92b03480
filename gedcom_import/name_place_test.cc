/*
 * Checks the splitting of names and places: first NAME on its own, then piece lines that override
 * it, then surname prefixes, and last the plain form and the place levels. Table rows run under
 * SCOPED_TRACE, so a failure shows the NAME text it came from.
 */
#include "gedcom_import/name_place.h"

#include <gtest/gtest.h>

namespace gedcom_import {
namespace {

using Words = std::vector<std::string>;

TEST(NameParts, ParsedFromName) {
  struct Case {
    const char* name;
    Words given;
    const char* surname;
    const char* title;
  };
  // Besides the usual form, the rows cover a name without slashes, an empty surname, an unclosed
  // slash and the empty name.
  const Case cases[] = {
      {"John Henry /Smith/ Jr.", {"John", "Henry"}, "Smith", "Jr."},
      {"Mary //", {"Mary"}, "", ""},
      {"/Smith/", {}, "Smith", ""},
      {"John Smith", {"John", "Smith"}, "", ""},
      {"  Anna   Maria  /van  der Berg/ ",
       {"Anna", "Maria"},
       "van der Berg",
       ""},
      {"Jean /Dupont", {"Jean"}, "Dupont", ""},
      {"", {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the NAME text is set, so every part has to come from it.
    const NameParts parts = nameParts({0, c.name});
    EXPECT_EQ(c.given, parts.given);
    EXPECT_EQ(c.surname, parts.surname);
    EXPECT_EQ(c.title, parts.title);
  }
}

TEST(NameParts, PieceLinesWinOverName) {
  gedcom::Name source{0, "Bill /Smith/ Sr."};
  source.given = "William Henry";
  source.prefix = "Dr.";
  NameParts parts = nameParts(source);
  EXPECT_EQ((Words{"William", "Henry"}), parts.given);
  EXPECT_EQ("Smith", parts.surname);  // no SURN: taken from NAME
  EXPECT_EQ("Dr.", parts.title);      // NPFX when there is no NSFX
  // The same source is extended, so NSFX now has to win over the NPFX already set, and SURN over
  // the surname in slashes.
  source.suffix = "Jr.";
  source.surname = "Smyth";
  parts = nameParts(source);
  EXPECT_EQ("Jr.", parts.title);
  EXPECT_EQ("Smyth", parts.surname);
  // A comma without a blank still separates two given names.
  source.given = "Ann,Lee";
  EXPECT_EQ((Words{"Ann", "Lee"}), nameParts(source).given);
}

// A surname prefix stays with the surname, wherever the file writes it.
TEST(NameParts, ASurnamePrefixStaysWithTheSurname) {
  using Piece = std::optional<std::string_view>;
  const struct {
    const char* name;
    Piece given, surname, spfx;
    const char* expected;
  } cases[] = {
      {"Maria /de MEDICIS/", std::nullopt, "MEDICIS", std::nullopt,
       "de MEDICIS"},
      {"Maria de /MEDICIS/", "Maria", "MEDICIS", std::nullopt, "de MEDICIS"},
      {"Joseph /de Allen/", "Joseph", "Allen", "de", "de Allen"},
      {"Joseph /Allen/", "Joseph", "Allen", "de", "de Allen"},
      {"Anna /Berg/", "Anna", std::nullopt, "van, der", "van der Berg"},
      // The prefix among the given names stays there: nothing is lost.
      {"Catherine de /Medicis/", "Catherine de", "Medicis", std::nullopt,
       "Medicis"},
      // Words that are no prefix (a nickname) are not taken.
      {"John Jack /Smith/", "John", "Smith", std::nullopt, "Smith"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gedcom::Name source{0, c.name};
    // An empty optional stands for a line the file does not have, which is not the same as a blank
    // one.
    source.given = c.given;
    source.surname = c.surname;
    source.surnamePrefix = c.spfx;
    EXPECT_EQ(c.expected, nameParts(source).surname);
  }
}

TEST(PlainName, ForSearching) {
  EXPECT_EQ("John Henry Smith Jr.", plainName("John Henry /Smith/ Jr."));
  EXPECT_EQ("Mary", plainName("Mary //"));
}

TEST(PlaceLevels, SplitSmallestFirst) {
  EXPECT_EQ((Words{"Boston", "Suffolk", "Massachusetts", "USA"}),
            placeLevels("Boston, Suffolk,Massachusetts , USA"));
  // The empty level in the middle holds its place; the two at the end go.
  EXPECT_EQ((Words{"Boston", "", "Massachusetts"}),
            placeLevels("Boston, , Massachusetts, ,"));
  EXPECT_EQ((Words{"", "Suffolk"}), placeLevels(", Suffolk"));
  EXPECT_EQ(Words{}, placeLevels("  "));
  // The number of levels is not capped at four.
  EXPECT_EQ(5u, placeLevels("a, b, c, d, e").size());
}

}  // namespace
}  // namespace gedcom_import

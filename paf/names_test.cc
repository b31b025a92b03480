/*
 * Checks names and places as text against small databases made for each test. A PafBuilder
 * collects the persons and pieces, OpenDatabase is made from it, and the formatters read their
 * pieces through the file set that open() returns. Read errors show up in db.out(), so a test can
 * also tell whether a piece was missing. Persons are read back by RIN, counted from 1 in the order
 * they were added.
 */
#include "paf/names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "paf/test_database.h"

namespace paf {
namespace {

using paf_testing::OpenDatabase;

struct NameCase {
  const char* given[3];
  const char* surname;
  const char* title;
  const char* givenFirst;
  const char* surnameFirst;
};

// The last row shows that bytes above 0x7F pass through unchanged. A hex escape takes in every hex
// digit that follows it, so a new row needs a letter beyond f after the escape, as r and l are
// here.
constexpr NameCase kNames[] = {
    {{"John", "Henry", ""},
     "Smith",
     "",
     "John Henry Smith",
     "Smith John Henry "},
    {{"John", "Henry", ""},
     "Smith",
     "Jr.",
     "John Henry Smith Jr.",
     "Smith John Henry  Jr."},
    {{"", "Ann", ""}, "Lee", "", "Ann Lee", "Lee Ann "},
    {{"", "", ""}, "Smith", "", "Smith", "Smith "},
    {{"", "", ""}, "Smith", "Jr.", "Smith Jr.", "Smith  Jr."},
    {{"Mary", "", ""}, "", "", "Mary ????", "???? Mary "},
    {{"", "", ""}, "", "", "????", "???? "},
    {{"Ann", "Beth", "Cora"},
     "Dahl",
     "",
     "Ann Beth Cora Dahl",
     "Dahl Ann Beth Cora "},
    {{"J\x81rgen", "", ""},
     "M\x94ller",
     "",
     "J\x81rgen M\x94ller",
     "M\x94ller J\x81rgen "},
};

TEST(FormatName, BothForms) {
  PafBuilder builder;
  for (const NameCase& c : kNames) {
    builder.addPerson({.given = {c.given[0], c.given[1], c.given[2]},
                       .surname = c.surname,
                       .title = c.title});
  }
  OpenDatabase db(builder);
  PafFileSet& files = db.open();
  uint16_t rin = 1;
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.givenFirst);
    IndividualRecord person;
    readIndividual(files, rin++, person);
    char buffer[kTextBufferSize];
    EXPECT_STREQ(c.givenFirst, formatNameGivenFirst(buffer, files, person));
    EXPECT_STREQ(c.surnameFirst, formatNameSurnameFirst(buffer, files, person));
  }
  // No piece read failed, so the texts above come from pieces the file really holds.
  EXPECT_EQ("", db.out());
}

TEST(FormatName, LongestNamesFitTheBuffer) {
  const std::string a(17, 'a'), b(17, 'b'), c(17, 'c'), s(17, 's'), t(17, 't');
  PafBuilder builder;
  builder.addPerson({.given = {a, b, c}, .surname = s, .title = t});
  OpenDatabase db(builder);
  PafFileSet& files = db.open();
  IndividualRecord person;
  readIndividual(files, 1, person);
  char buffer[kTextBufferSize];
  EXPECT_EQ(a + " " + b + " " + c + " " + s + " " + t,
            formatNameGivenFirst(buffer, files, person));
  // Five pieces of 17 bytes make 85, and four single blanks bring it to 89, within the 99
  // characters the buffer can hold.
  EXPECT_EQ(89u, std::strlen(buffer));
  EXPECT_EQ(s + " " + a + " " + b + " " + c + "  " + t,
            formatNameSurnameFirst(buffer, files, person));
  // One more than the other form, as the last given name's trailing blank and the title's leading
  // blank stand side by side.
  EXPECT_EQ(90u, std::strlen(buffer));
}

TEST(FormatName, PieceTextEndsAtItsFirstNul) {
  PafBuilder builder;
  NamePiece piece{};
  // The length is given as 7 so that the NUL and the bytes behind it are copied too.
  std::memcpy(piece.pieceText, "Bob\0xyz", 7);
  const uint16_t bob = builder.addRawPiece(piece);
  IndividualRecord person{};
  // The piece is used twice on purpose. Had the NUL been copied into the text, the comparison
  // would stop at the first "Bob"; the second one shows that the text goes on cleanly after it.
  person.surname = bob;
  person.title = bob;
  builder.addIndividual(person);
  OpenDatabase db(builder);
  PafFileSet& files = db.open();
  readIndividual(files, 1, person);
  char buffer[kTextBufferSize];
  EXPECT_STREQ("Bob Bob", formatNameGivenFirst(buffer, files, person));
}

TEST(FormatPlace, LevelsJoinedByCommas) {
  struct PlaceCase {
    std::array<std::string, 4> levels;
    const char* text;
  };
  // Commas are stripped from the end whatever their source: "Salem," first becomes "Salem,,,,"
  // with the three separators and ends as "Salem". Commas before the last text stay, so ",,,USA"
  // still shows its level. The longest row has 4 * 17 + 3 = 71 characters.
  const PlaceCase cases[] = {
      {{"Boston", "Suffolk", "Massachusetts", "USA"},
       "Boston,Suffolk,Massachusetts,USA"},
      {{"Boston", "", "Massachusetts", ""}, "Boston,,Massachusetts"},
      {{"", "Suffolk", "", ""}, ",Suffolk"},
      {{"Boston", "", "", ""}, "Boston"},
      {{"", "", "", ""}, ""},
      {{"", "", "", "USA"}, ",,,USA"},
      {{"Salem,", "", "", ""}, "Salem"},  // the piece's own comma goes too
      {{"Salem,", "Essex", "", ""}, "Salem,,Essex"},
      {{",", "", "", ""}, ""},
      {{std::string(17, 'x'), std::string(17, 'y'), std::string(17, 'z'),
        std::string(17, 'w')},
       "xxxxxxxxxxxxxxxxx,yyyyyyyyyyyyyyyyy,zzzzzzzzzzzzzzzzz,"
       "wwwwwwwwwwwwwwwww"},
  };
  PafBuilder builder;
  std::vector<Place> places;
  for (const PlaceCase& c : cases) places.push_back(builder.place(c.levels));
  OpenDatabase db(builder);
  PafFileSet& files = db.open();
  for (size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    char buffer[kTextBufferSize];
    EXPECT_STREQ(cases[i].text, formatPlace(buffer, files, places[i]));
  }
}

TEST(FormatPlace, PieceBeyondTheFileIsReported) {
  PafBuilder builder;
  builder.addPiece("Boston");
  OpenDatabase db(builder);
  PafFileSet& files = db.open();
  char buffer[kTextBufferSize];
  // "Boston" is piece 1 and the file holds no piece 7, which reads as empty text but keeps its
  // comma. The levels that are 0 are skipped without a read, so just one error is reported.
  EXPECT_STREQ(",,Boston", formatPlace(buffer, files, Place{{7, 0, 1, 0}}));
  EXPECT_EQ("Error in read 7\n", db.out());
}

}  // namespace
}  // namespace paf

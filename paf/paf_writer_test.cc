/*
 * Builds small databases in code with PafBuilder and checks them from both sides. Some tests
 * compare the encoded bytes directly, with encodeNoteText or fileBytes; the others hand the
 * builder to OpenDatabase and read the records back through the ordinary readers and formatters. A
 * builder is therefore filled completely before the database is opened on it. The last test covers
 * the limit on the number of records.
 */
#include "paf/paf_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "paf/dates.h"
#include "paf/names.h"
#include "paf/test_database.h"

namespace paf {
namespace {

using paf_testing::OpenDatabase;
using namespace std::string_literals;

TEST(EncodeNoteText, LineStructure) {
  // The s suffix keeps the zero bytes inside a literal, which a plain C string would end at.
  // "\x01" stands apart from "AB" because a hex escape takes in every hex digit that follows, and
  // A and B are such digits.
  const std::pair<const char*, std::string> cases[] = {
      {"AB", "AB\0"s},
      {"AB\nCD\n\n", "AB\0CD\0"s},
      {"\nAB",
       "\x01"
       "AB\0"s},
      {"AB\n\nCD", "AB\0  \0CD\0"s},
      {"X\nAB", "X \0AB\0"s},
      {"", ""},
  };
  for (const auto& [text, bytes] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(bytes, encodeNoteText(text));
  }
}

TEST(PafBuilder, HeadersAndRecordZero) {
  PafBuilder b;
  b.addPiece("Lee");
  b.addPiece("Ann");
  b.addPiece("Lee");  // reused
  EXPECT_EQ(2u, b.pieceCount());
  const std::string names = b.fileBytes(kNameFile);
  // Two fields of ten characters make 20 bytes, so a 21-byte name record leaves room for one zero
  // byte. The count is 2 because the second "Lee" got the number of the first.
  EXPECT_EQ(" 2         0        \0"s, names.substr(0, 21));
  EXPECT_EQ(3u * 21, names.size());
  const std::string notes = b.fileBytes(kNoteFile);
  // A file without records still has its header: 20 bytes of text and 236 zeros make one 256-byte
  // record.
  EXPECT_EQ(" 0         0        "s + std::string(236, '\0'), notes);
  b.setHeaderText(kNoteFile, "1234");
  // The raw text replaces the whole header, so nothing of the usual second number is left after
  // its four bytes.
  EXPECT_EQ("1234"s + std::string(252, '\0'), b.fileBytes(kNoteFile));
}

TEST(PafBuilder, PersonsRoundTripThroughTheReaders) {
  PafBuilder b;
  const uint16_t rin =
      b.addPerson({.given = {"John", "Henry", ""},
                   .surname = "Smith",
                   .title = "Jr.",
                   .sex = 'M',
                   .birthDate = makeDate(1850, 3, 5),
                   .birthPlace = {"Boston", "", "Massachusetts", ""},
                   .deathDate = makeDate(1901, 0, 0, 1),
                   .deathPlace = {"", "Suffolk", "", ""},
                   .notes = "\nFirst line\nSecond"});
  const uint16_t wife = b.addPerson({.surname = "Lee", .sex = 'F'});
  const uint16_t mrin = b.marry(rin, wife, makeDate(1875, 6, 0), {"Salem"});
  b.setParents(wife, mrin);  // any link is written as given
  // Sets a byte in a block that no reader interprets, to show that such bytes survive the trip
  // through the file.
  b.individual(rin).opaque59[3] = 0xEE;
  OpenDatabase db(b);
  PafFileSet& files = db.open();
  IndividualRecord p;
  readIndividual(files, rin, p);
  char text[kTextBufferSize];
  char date[kDateBufferSize];
  EXPECT_STREQ("John Henry Smith Jr.", formatNameGivenFirst(text, files, p));
  EXPECT_STREQ(" 5 Mar 1850", formatDate(date, p.birthDate));
  // An empty level between two others keeps its comma, while empty levels at the end leave none.
  EXPECT_STREQ("Boston,,Massachusetts", formatPlace(text, files, p.birthPlace));
  EXPECT_STREQ("ABT 1901", formatDate(date, p.deathDate));
  EXPECT_STREQ(",Suffolk", formatPlace(text, files, p.deathPlace));
  EXPECT_EQ(0xEE, p.opaque59[3]);
  EXPECT_EQ(mrin, p.firstMarriage);
  NoteRecord note;
  readNote(files, p.firstNote, note);
  EXPECT_EQ(0, note.nextNote);
  // The 20 bytes are 1 for the leading empty line, 10 and 6 for the two texts, a zero after each,
  // and one more zero from the unused rest of the record.
  EXPECT_EQ(
      "\x01"
      "First line\0Second\0\0"s,
      std::string(reinterpret_cast<char*>(note.text), 20));
  IndividualRecord w;
  readIndividual(files, wife, w);
  EXPECT_EQ(mrin, w.parentsMarriage);
  MarriageRecord m;
  readMarriage(files, mrin, m);
  EXPECT_EQ(rin, m.husband);
  EXPECT_EQ(wife, m.wife);
  EXPECT_STREQ("Jun 1875", formatDate(date, m.marriageDate));
  EXPECT_STREQ("Salem", formatPlace(text, files, m.marriagePlace));
  EXPECT_EQ("", db.out());
}

TEST(PafBuilder, LongNoteRunsOverLinkedRecords) {
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "Line number " + std::to_string(i) + "\n";
  const std::string stream = encodeNoteText(text);
  // Makes sure the text really needs a chain. Ten lines take 14 bytes and twenty take 15, zero
  // byte included, so the stream has 440 bytes.
  ASSERT_GT(stream.size(), 254u);
  PafBuilder b;
  const uint16_t first = b.addNoteText(text);
  OpenDatabase db(b);
  PafFileSet& files = db.open();
  std::string read;
  for (uint16_t n = first; n != 0;) {
    NoteRecord note;
    readNote(files, n, note);
    read.append(reinterpret_cast<char*>(note.text), sizeof note.text);
    n = note.nextNote;
  }
  // Whole records are read, so the size is rounded up: 440 bytes need 2 records, which give 508
  // bytes, the last 68 of them zero.
  EXPECT_EQ((stream.size() + 253) / 254 * 254, read.size());
  EXPECT_EQ(stream, read.substr(0, stream.size()));
  EXPECT_EQ(std::string(read.size() - stream.size(), '\0'),
            read.substr(stream.size()));
}

TEST(PafBuilder, AFileHoldsAtMost65535Records) {
  PafBuilder b;
  NamePiece piece{};
  // Raw pieces are not reused, so equal ones still fill the file up to its last 16-bit number.
  for (int i = 0; i < 65535; ++i) b.addRawPiece(piece);
  EXPECT_THROW(b.addRawPiece(piece), std::length_error);
  EXPECT_THROW(b.addNoteBlocks(std::vector<NoteBlock>(65536)),
               std::length_error);
}

}  // namespace
}  // namespace paf

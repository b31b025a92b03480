/*
 * Checks how the PAF record readers turn file bytes into record structs. One group of tests
 * overwrites a database file with counting bytes, opens the file set and compares the decoded
 * fields with values computed from their offsets. The others write persons, marriages or a name
 * piece through PafBuilder and check range limits, marriage chains and unterminated text. A file's
 * bytes must be in place before open(), which opens the files and takes rin_max from the
 * individual file's record count.
 */
#include "paf/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "paf/test_database.h"
#include "platform/fatal.h"

namespace paf {
namespace {

using paf_testing::OpenDatabase;

// A file of one header and one data record whose byte i is i + 1, so that
// every field shows the offsets it was decoded from.
std::string countingFile(size_t length) {
  // The zero bytes made here are the header, as long as one record; the loop then appends the data
  // record behind it. In a 256-byte record the last byte, 255 + 1, wraps to 0.
  std::string bytes(length, '\0');
  bytes[0] = ' ';
  bytes[1] = '1';
  for (size_t i = 0; i < length; ++i) {
    bytes.push_back(static_cast<char>(i + 1));
  }
  return bytes;
}

// Offset 23 holds byte 24 and offset 24 holds byte 25, so word(23) is 24 + 25 * 256 = 6424.
// Swapped bytes or a shifted offset give another number.
uint16_t word(size_t offset) {  // the little-endian word at an offset
  return static_cast<uint16_t>((offset + 1) | (offset + 2) << 8);
}

// Compares a field with the bytes of countingFile from `offset` on. The cast wraps as the file's
// bytes do, so offset 255 expects 0.
void expectCounting(const uint8_t* bytes, size_t offset, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    EXPECT_EQ(static_cast<uint8_t>(offset + i + 1), bytes[i])
        << "offset " << offset + i;
  }
}

TEST(ReadIndividual, FieldsComeFromTheirOffsets) {
  OpenDatabase db{PafBuilder()};
  // Replaces the file that the empty builder wrote. Its one data record makes rin_max 1, so RIN 1
  // is in range.
  db.dir().write("indiv2.dat", countingFile(92));
  PafFileSet& files = db.open();
  IndividualRecord p;
  readIndividual(files, 1, p);
  EXPECT_EQ(word(0), p.surname);
  EXPECT_EQ(word(2), p.givenNames[0]);
  EXPECT_EQ(word(4), p.givenNames[1]);
  EXPECT_EQ(word(6), p.givenNames[2]);
  EXPECT_EQ(word(8), p.title);
  // One byte at offset 10, which puts the fields after it on odd offsets: the birth place starts
  // at 15, where word(15) is 16 + 17 * 256.
  EXPECT_EQ(11, p.sex);
  expectCounting(p.birthDate.bytes, 11, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(word(15 + 2 * i), p.birthPlace.level[i]);
  expectCounting(p.opaque23, 23, 12);
  expectCounting(p.deathDate.bytes, 35, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(word(39 + 2 * i), p.deathPlace.level[i]);
  expectCounting(p.opaque47, 47, 12);
  expectCounting(p.opaque59, 59, 15);
  expectCounting(p.opaque74, 74, 2);
  EXPECT_EQ(word(76), p.firstMarriage);
  EXPECT_EQ(word(78), p.parentsMarriage);
  expectCounting(p.opaque80, 80, 10);
  EXPECT_EQ(word(90), p.firstNote);
  // The fields above use up all 92 bytes, so the RIN is not stored in the record; it is the number
  // asked for.
  EXPECT_EQ(1, p.rin);
}

TEST(ReadMarriage, FieldsComeFromTheirOffsets) {
  OpenDatabase db{PafBuilder()};
  db.dir().write("marr2.dat", countingFile(28));
  PafFileSet& files = db.open();
  MarriageRecord m;
  readMarriage(files, 1, m);
  EXPECT_EQ(word(0), m.husband);
  EXPECT_EQ(word(2), m.wife);
  expectCounting(m.opaque4, 4, 2);
  expectCounting(m.marriageDate.bytes, 6, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(word(10 + 2 * i), m.marriagePlace.level[i]);
  expectCounting(m.opaque18, 18, 5);
  // The wife's link lies before the husband's, the reverse of the order of the partners at offsets
  // 0 and 2.
  EXPECT_EQ(word(23), m.wifeNextMarriage);     // a woman's next marriage
  EXPECT_EQ(word(25), m.husbandNextMarriage);  // a man's next marriage
  expectCounting(m.opaque27, 27, 1);
  EXPECT_EQ(1, m.mrin);
}

TEST(ReadNoteAndPiece, FieldsComeFromTheirOffsets) {
  OpenDatabase db{PafBuilder()};
  db.dir().write("notes2.dat", countingFile(256));
  db.dir().write("name2.dat", countingFile(21));
  PafFileSet& files = db.open();
  NoteRecord note;
  readNote(files, 1, note);
  EXPECT_EQ(word(0), note.nextNote);
  // The text runs to the record's last byte, 2 + 254 = 256, with no room kept for a terminator.
  expectCounting(note.text, 2, 254);
  NamePiece piece;
  readNamePiece(files, 1, piece);
  expectCounting(piece.opaque0, 0, 2);
  expectCounting(reinterpret_cast<uint8_t*>(piece.pieceText), 2, 17);
  expectCounting(piece.opaque19, 19, 2);
}

// The database holds persons with RINs 1 to 3, so a test can lower rin_max below a record that is
// really there.
class ReadIndividualLimits : public ::testing::Test {
 protected:
  static PafBuilder threePersons() {
    PafBuilder builder;
    for (int i = 0; i < 3; ++i) {
      builder.addPerson(
          {.given = {"Ann", "", ""}, .surname = "Lee", .sex = 'F'});
    }
    return builder;
  }
  OpenDatabase db_{threePersons()};
};

TEST_F(ReadIndividualLimits, OutsideOneToRinMaxIsTheZeroRecordWithoutARead) {
  PafFileSet& files = db_.open();
  files.rin_max = 2;  // record 3 exists, but lies above rin_max
  const IndividualRecord zero = zeroRecord();
  for (uint16_t rin : {0, 3, 65535}) {
    SCOPED_TRACE(rin);
    IndividualRecord person;
    // Filled with a nonzero pattern so that a byte the reader leaves unset shows up in the memcmp.
    std::memset(&person, 0x77, sizeof person);
    readIndividual(files, rin, person);
    EXPECT_EQ(0, std::memcmp(&zero, &person, sizeof person));
    EXPECT_EQ(0, person.rin);
  }
  IndividualRecord last;
  // The upper limit is inclusive: RIN 2 equals rin_max and is still read from the file.
  readIndividual(files, 2, last);
  EXPECT_EQ(2, last.rin);
  EXPECT_EQ('F', last.sex);
  EXPECT_EQ("", db_.out());
}

TEST_F(ReadIndividualLimits, RinMaxZeroIsFatalEvenForRinZero) {
  PafFileSet& files = db_.open();
  files.rin_max = 0;
  // RIN 0 would otherwise give the zero record, so this shows that rin_max is tested before the
  // range of the RIN.
  for (uint16_t rin : {0, 1}) {
    IndividualRecord person;
    try {
      readIndividual(files, rin, person);
      FAIL() << "no fatal error for RIN " << rin;
    } catch (const platform::FatalError& error) {
      EXPECT_EQ(-1, error.status);
    }
  }
  // The message stands twice because each of the two calls prints it once.
  EXPECT_EQ(
      "\nApplication err.  Must fill in rin_max. Aborting\n"
      "\nApplication err.  Must fill in rin_max. Aborting\n",
      db_.err());
  EXPECT_EQ("", db_.out());
}

TEST(ReadMarriage, ChainsFollowEachPartnersSide) {
  PafBuilder b;
  const uint16_t man = b.addPerson({.surname = "Hale", .sex = 'M'});
  const uint16_t woman = b.addPerson({.surname = "Orr", .sex = 'F'});
  const uint16_t other = b.addPerson({.surname = "Pike", .sex = 'M'});
  const uint16_t second = b.addPerson({.surname = "Dunn", .sex = 'F'});
  // The man is in m1 and m3, the woman in m1 and m2. From m1 his chain must skip m2 and hers must
  // go to m2, so a reader that swaps the two links fails.
  const uint16_t m1 = b.marry(man, woman);
  const uint16_t m2 = b.marry(other, woman);
  const uint16_t m3 = b.marry(man, second);
  OpenDatabase db(b);
  PafFileSet& files = db.open();
  MarriageRecord m;
  readMarriage(files, m1, m);
  EXPECT_EQ(man, m.husband);
  EXPECT_EQ(woman, m.wife);
  EXPECT_EQ(m3, m.husbandNextMarriage);
  EXPECT_EQ(m2, m.wifeNextMarriage);
  // Reads into the same struct again, so links left over from m1 would show. m2 is the last
  // marriage of both partners, and 0 ends a chain.
  readMarriage(files, m2, m);
  EXPECT_EQ(0, m.wifeNextMarriage);
  EXPECT_EQ(0, m.husbandNextMarriage);
  EXPECT_EQ(m2, m.mrin);
}

TEST(ReadNamePiece, SeventeenBytesWithoutNul) {
  PafBuilder b;
  b.addPiece("Abcdefghijklmnopq");
  OpenDatabase db(b);
  NamePiece piece;
  readNamePiece(db.open(), 1, piece);
  // The 17 letters fill the field to its end, so the length must be given; a string built from the
  // pointer alone would read past the field.
  EXPECT_EQ("Abcdefghijklmnopq", std::string(piece.pieceText, 17));
}

}  // namespace
}  // namespace paf

/*
 * Checks the descriptors, the header counts and the record reads of PafFileSet, mostly on files
 * that PafBuilder describes and OpenDatabase puts in a folder. The files exist before open() is
 * called, so a test can remove, replace or cut one in between. Failed opens are looked for in
 * err(), failed reads in out(). Buffers are filled with 0xAA before reads that should give zeros,
 * so that a byte left untouched shows.
 */
#include "paf/paf_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <string>

#include "paf/records.h"
#include "paf/test_database.h"
#include "platform/files.h"

namespace paf {
namespace {

using paf_testing::OpenDatabase;

// The surname numbers 1 to 3 only mark the records: no name piece is stored, and record 2 is known
// by its surname 2.
PafBuilder threeIndividuals() {
  PafBuilder builder;
  for (uint16_t i = 1; i <= 3; ++i) {
    IndividualRecord person{};
    person.surname = i;
    person.sex = 'M';
    builder.addIndividual(person);
  }
  return builder;
}

// Nothing is opened here: names and lengths are there as soon as the set is built.
TEST(PafFileSet, DescriptorsByNumber) {
  platform::Console console = platform::Console::capturing();
  PafFileSet files(console);
  const std::pair<const char*, int> expected[] = {{"name2.dat", 21},
                                                  {"indiv2.dat", 92},
                                                  {"marr2.dat", 28},
                                                  {"notes2.dat", 256},
                                                  {"namadd2.dat", 224}};
  for (int n = 0; n < kPafFileCount; ++n) {
    PafFile* file = files.pafFileByNumber(n);
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(expected[n].first, file->fileName);
    EXPECT_EQ(expected[n].second, file->recordLength);
    EXPECT_FALSE(file->stream.isOpen());
    EXPECT_EQ(0, file->rec_count);
  }
  EXPECT_EQ(nullptr, files.pafFileByNumber(5));
  EXPECT_EQ(nullptr, files.pafFileByNumber(-1));
}

// The count is the number that follows the first byte: "1234" gives 234. Blanks, a tab and a plus
// sign before the digits are passed over, text without digits gives 0, and a number too big for 16
// bits wraps: 70000 - 65536 = 4464. None of these is reported as a problem.
TEST(PafFileSet, HeaderNumberSkipsTheFirstByte) {
  struct Case {
    const char* header;
    uint16_t recCount;
  };
  const Case cases[] = {
      {" 57       0        ", 57},
      {"1234      0        ", 234},
      {" 3", 3},
      {"          ", 0},
      {" abc", 0},
      {"", 0},
      {" +12", 12},
      {" \t 9", 9},
      {" 70000", 4464},
      {" 4\0"
       "99",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    PafBuilder builder = threeIndividuals();
    builder.setHeaderText(kIndividualFile, c.header);
    OpenDatabase db(builder);
    if (std::strlen(c.header) == 0) {
      db.dir().write("indiv2.dat", "");  // an empty file has no header at all
    }
    db.open();
    EXPECT_EQ(c.recCount,
              db.files().pafFileByNumber(kIndividualFile)->rec_count);
    EXPECT_EQ("", db.err());
  }
}

// One piece, three individuals and no marriage come back as 1, 3 and 0, and rin_max is the
// individual file's count.
TEST(PafFileSet, WrittenHeaderGivesRecordCounts) {
  PafBuilder builder = threeIndividuals();
  builder.addPiece("Smith");
  OpenDatabase db(builder);
  PafFileSet& files = db.open();
  EXPECT_EQ(1, files.pafFileByNumber(kNameFile)->rec_count);
  EXPECT_EQ(3, files.pafFileByNumber(kIndividualFile)->rec_count);
  EXPECT_EQ(0, files.pafFileByNumber(kMarriageFile)->rec_count);
  EXPECT_EQ(3, files.rin_max);
  EXPECT_EQ("", db.err());
  EXPECT_EQ("", db.out());
}

TEST(PafFileSet, MissingFileIsReportedAndTheNextStillOpens) {
  OpenDatabase db(threeIndividuals());
  ASSERT_EQ(0, platform::removeFile(db.dir().file("notes2.dat")));
  PafFileSet& files = db.open();
  EXPECT_EQ("Cannot open notes2.dat.\n", db.err());
  EXPECT_FALSE(files.pafFileByNumber(kNoteFile)->stream.isOpen());
  EXPECT_EQ(0, files.pafFileByNumber(kNoteFile)->rec_count);
  EXPECT_TRUE(files.pafFileByNumber(kAddressFile)->stream.isOpen());
}

// A read-only open of a directory can succeed on POSIX systems, so the open has to look at the
// file type too. Without individuals rin_max stays 0.
TEST(PafFileSet, DirectoryIsReportedLikeAMissingFile) {
  OpenDatabase db(threeIndividuals());
  ASSERT_EQ(0, platform::removeFile(db.dir().file("indiv2.dat")));
  ASSERT_EQ(0, ::mkdir(db.dir().file("indiv2.dat").c_str(), 0755));
  PafFileSet& files = db.open();
  EXPECT_EQ("Cannot open indiv2.dat.\n", db.err());
  EXPECT_FALSE(files.pafFileByNumber(kIndividualFile)->stream.isOpen());
  EXPECT_EQ(0, files.rin_max);
  EXPECT_TRUE(files.pafFileByNumber(kMarriageFile)->stream.isOpen());
}

// Record 713 starts at 713 * 92 = 65596, just past 65535. An offset kept in 16 bits would wrap to
// 60 and start the read inside the header.
TEST(PafFileSet, RecordBeyondSixteenBitOffsetIsReadFromItsPlace) {
  PafBuilder builder;
  for (unsigned i = 1; i <= 720; ++i) {
    IndividualRecord person{};
    person.surname = static_cast<uint16_t>(i);
    person.firstNote = static_cast<uint16_t>(i * 3);
    builder.addIndividual(person);
  }
  const std::string bytes = builder.fileBytes(kIndividualFile);
  OpenDatabase db(builder);
  PafFileSet& files = db.open();
  std::array<uint8_t, 92> buffer;
  files.readPafRecord(*files.pafFileByNumber(kIndividualFile), 713,
                      buffer.data());
  EXPECT_EQ(bytes.substr(713 * 92, 92),
            std::string(reinterpret_cast<char*>(buffer.data()), 92));
  IndividualRecord person;
  readIndividual(files, 713, person);
  EXPECT_EQ(713, person.surname);
  EXPECT_EQ(2139, person.firstNote);
  EXPECT_EQ("", db.out());
}

// Records 0 to 3 fill 4 * 92 = 368 bytes, so record 4 starts at the very end of the file and
// delivers nothing.
TEST(PafFileSet, ReadAfterTheLastRecordReportsAndGivesZeros) {
  OpenDatabase db(threeIndividuals());
  PafFileSet& files = db.open();
  std::array<uint8_t, 92> buffer;
  buffer.fill(0xAA);
  files.readPafRecord(*files.pafFileByNumber(kIndividualFile), 4,
                      buffer.data());
  EXPECT_EQ("Error in read 4\n", db.out());
  for (uint8_t b : buffer) ASSERT_EQ(0, b);
  // The largest record number is reported as unsigned.
  files.readPafRecord(*files.pafFileByNumber(kIndividualFile), 65535,
                      buffer.data());
  EXPECT_EQ("Error in read 4\nError in read 65535\n", db.out());
}

TEST(PafFileSet, ReadOfAnUnopenedFileReportsAndGivesZeros) {
  OpenDatabase db(threeIndividuals());
  ASSERT_EQ(0, platform::removeFile(db.dir().file("marr2.dat")));
  PafFileSet& files = db.open();
  std::array<uint8_t, 28> buffer;
  buffer.fill(0xAA);
  files.readPafRecord(*files.pafFileByNumber(kMarriageFile), 1, buffer.data());
  EXPECT_EQ("Error in read 1\n", db.out());
  for (uint8_t b : buffer) ASSERT_EQ(0, b);
}

// Each length from 1 to 91 bytes counts as a delivered read: what is there is kept, the rest
// becomes zero and no message is printed.
TEST(PafFileSet, RecordCutShortIsZeroFilled) {
  const PafBuilder builder = threeIndividuals();
  std::string bytes = builder.fileBytes(kIndividualFile);
  for (size_t i = 3 * 92; i < bytes.size(); ++i) bytes[i] = '\x5A';
  for (size_t kept = 1; kept < 92; ++kept) {
    SCOPED_TRACE(kept);
    OpenDatabase db(builder);
    db.dir().write("indiv2.dat", bytes.substr(0, 3 * 92 + kept));
    PafFileSet& files = db.open();
    std::array<uint8_t, 92> buffer;
    buffer.fill(0xAA);
    files.readPafRecord(*files.pafFileByNumber(kIndividualFile), 3,
                        buffer.data());
    for (size_t i = 0; i < 92; ++i) {
      ASSERT_EQ(i < kept ? 0x5A : 0, buffer[i]) << i;
    }
    EXPECT_EQ("", db.out());
  }
}

TEST(PafFileSet, EveryReadGoesToTheFile) {
  OpenDatabase db(threeIndividuals());
  PafFileSet& files = db.open();
  IndividualRecord person;
  readIndividual(files, 2, person);
  EXPECT_EQ(2, person.surname);
  // Changing the file in place shows at the next read: nothing is cached.
  std::string bytes = db.dir().read("indiv2.dat");
  // Byte 184 is the low byte of record 2's surname, so the 2 turns into 9.
  bytes[2 * 92] = 9;
  db.dir().write("indiv2.dat", bytes);
  readIndividual(files, 2, person);
  EXPECT_EQ(9, person.surname);
}

}  // namespace
}  // namespace paf

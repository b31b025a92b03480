/*
 * Builds small PAF databases in memory, exports them and compares the GEDCOM text and the warnings
 * with what is expected. A test fills a PafBuilder, may bend its records or links, and hands it to
 * exportOf, which writes the files to a temporary directory, lets the test damage them there,
 * reads them back and runs an Exporter into a string. recordOf then cuts single records out of
 * that text. RINs and MRINs count from 1 in the order of the add and marry calls, so the literal
 * xrefs in the expected text depend on that order.
 */
#include "gedcom_export/exporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "gedcom_export/warnings.h"
#include "paf/paf_writer.h"
#include "tests/support/temp_dir.h"

namespace gedcom_export {
namespace {

using paf::makeDate;

class StringSink : public TextSink {
 public:
  // Appends, because the text may arrive in several parts and their order is the order of the
  // file.
  void write(std::string_view text) override { text_ += text; }
  std::string text_;
};

// The result of one run: the whole GEDCOM text, and in err the warnings of the reads and of the
// export together.
struct Exported {
  std::string gedcom;
  std::string err;
};

using Damage = std::function<void(const testing_support::TempDir&)>;

Exported exportOf(const paf::PafBuilder& builder,
                  GedcomVersion version = GedcomVersion::k551,
                  const Damage& damage = nullptr) {
  testing_support::TempDir dir;
  builder.write(dir.path());
  // Runs after the files are written and before the image opens them, so the reader meets the
  // damaged files. The default nullptr makes an empty function, which tests false here.
  if (damage) damage(dir);
  // One reporter serves both the image's reads and the exporter. Its text is taken after write()
  // has returned, so that the totals cover the whole run.
  gedcom::Reporter warnings = exportWarnings();
  ReadReports reads(warnings);
  const paf::DatabaseImage image(dir.path(), reads);
  StringSink sink;
  Exporter(image, version, warnings).write(sink);
  return {sink.text_, warningText(warnings)};
}

// The lines of record `xref`, from its "0" line up to the next record.
std::string recordOf(const std::string& gedcom, const std::string& xref) {
  // The leading "0 " finds the record itself and not a pointer to it such as "1 FAMS @F1@". The
  // closing "@" of the xref keeps "@I1@" from matching "@I11@".
  const size_t start = gedcom.find("0 " + xref + " ");
  if (start == std::string::npos) return "";
  const size_t end = gedcom.find("\n0 ", start);
  // The + 1 keeps the line end of the record's last line: with start 50 and the "\n" found at 90,
  // 41 characters are taken, 50 to 90. The trailer is also a "0" line, so it ends the last record.
  return gedcom.substr(start, end - start + 1);
}

// A person with one given name piece; the other two, the title, dates, places and notes stay as
// PersonSpec sets them.
paf::PersonSpec person(std::string given, std::string surname, char sex) {
  paf::PersonSpec entry;
  entry.given[0] = std::move(given);
  entry.surname = std::move(surname);
  entry.sex = sex;
  return entry;
}

TEST(Exporter, HeaderRecordsAndTrailerInBothVersions) {
  paf::PafBuilder b;
  b.addPerson(person("Ann", "Lee", 'F'));
  const std::string v551 = exportOf(b).gedcom;
  EXPECT_EQ(0u,
            v551.find("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                      "1 CHAR UTF-8\n1 SOUR pedigree\n"));
  EXPECT_NE(std::string::npos,
            v551.find("0 @I1@ INDI\n1 NAME Ann /Lee/\n2 GIVN Ann\n2 SURN Lee\n"
                      "1 SEX F\n0 TRLR\n"));
  const std::string v70 = exportOf(b, GedcomVersion::k70).gedcom;
  EXPECT_EQ(0u, v70.find("0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SOUR pedigree\n"));
  EXPECT_EQ(std::string::npos, v70.find("CHAR"));
  // "0 TRLR\n" is 7 bytes long. Since find returns the first match, this checks both that the
  // trailer ends the text and that no earlier one exists.
  EXPECT_EQ(v70.size() - 7, v70.find("0 TRLR\n"));
}

TEST(Exporter, APersonWithEveryField) {
  paf::PafBuilder b;
  paf::PersonSpec entry;
  entry.given = {"John", "Henry", "Paul"};
  // The hex escape ends by itself here because "l" is not a hex digit. Byte 81 becomes the two
  // UTF-8 bytes C3 BC in the expected text.
  entry.surname = "M\x81ller";  // ü in code page 437
  entry.title = "Jr.";
  entry.sex = 'M';
  entry.birthDate = makeDate(1850, 3, 5);
  // Empty levels at the end of a place are dropped, but those before a filled level keep their
  // commas: this one gives "Boston, , Massachusetts", and the death place below gives ", , , USA".
  entry.birthPlace = {"Boston", "", "Massachusetts", ""};
  // Month code 24 is the status word CHILD and not a month, so the date has to come out as a
  // phrase.
  entry.deathDate = makeDate(1900, 24, 0);
  entry.deathPlace = {"", "", "", "USA"};
  // The leading "\n" leaves the name line of the notes empty, and the export starts with the line
  // after it. The empty line in the middle must survive as a bare CONT.
  entry.notes = "\nA farmer.\n\nx\nLast line.";
  b.addPerson(entry);
  EXPECT_EQ(
      "0 @I1@ INDI\n"
      "1 NAME John Henry Paul /M\xC3\xBCller/ Jr.\n"
      "2 GIVN John Henry Paul\n"
      "2 SURN M\xC3\xBCller\n"
      "2 NSFX Jr.\n"
      "1 SEX M\n"
      "1 BIRT\n2 DATE 5 MAR 1850\n2 PLAC Boston, , Massachusetts\n"
      "1 DEAT\n2 DATE (CHILD 1900)\n2 PLAC , , , USA\n"
      "1 NOTE A farmer.\n2 CONT\n2 CONT x\n2 CONT Last line.\n",
      recordOf(exportOf(b).gedcom, "@I1@"));
  // In 7.0 the DATE line has no value and the phrase moves to a PHRASE line one level below it,
  // without the parentheses of 5.5.1.
  EXPECT_NE(
      std::string::npos,
      recordOf(exportOf(b, GedcomVersion::k70).gedcom, "@I1@")
          .find("1 DEAT\n2 DATE\n3 PHRASE CHILD 1900\n2 PLAC , , , USA\n"));
}

TEST(Exporter, NamesWithMissingPieces) {
  struct Case {
    std::array<std::string, 3> given;
    std::string surname, title, lines;
  };
  // A missing surname still gives "//" after a given name, empty given pieces leave no extra
  // blanks, and a person with no piece at all gets no NAME line.
  const Case cases[] = {
      {{"Mary", "", ""}, "", "", "1 NAME Mary //\n2 GIVN Mary\n"},
      {{"", "Ann", ""},
       "Lee",
       "",
       "1 NAME Ann /Lee/\n2 GIVN Ann\n2 SURN Lee\n"},
      {{"", "", ""},
       "Smith",
       "Jr.",
       "1 NAME /Smith/ Jr.\n2 SURN Smith\n2 NSFX Jr.\n"},
      {{"", "", ""}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    paf::PafBuilder b;
    paf::PersonSpec entry;
    entry.given = c.given;
    entry.surname = c.surname;
    entry.title = c.title;
    b.addPerson(entry);
    // The sex is not set above, so "1 SEX M" comes from the default of PersonSpec.
    EXPECT_EQ("0 @I1@ INDI\n" + c.lines + "1 SEX M\n",
              recordOf(exportOf(b).gedcom, "@I1@"));
  }
}

TEST(Exporter, SexLettersAndDeletedRecords) {
  paf::PafBuilder b;
  // RIN 6 is the deleted one. A person after it shows that a deleted record is skipped without
  // ending the export or shifting later RINs.
  for (char sex : {'M', 'F', 'U', 'X', '\0', 'D', 'F'}) {
    b.addPerson(person("P", "Q", sex));
  }
  const std::string gedcom = exportOf(b).gedcom;
  // Letters other than M and F come out as U, the zero byte included; nullptr stands for a person
  // who must have no record.
  const char* expected[] = {"M", "F", "U", "U", "U", nullptr, "F"};
  for (int rin = 1; rin <= 7; ++rin) {
    SCOPED_TRACE(rin);
    const std::string record =
        recordOf(gedcom, "@I" + std::to_string(rin) + "@");
    if (expected[rin - 1] == nullptr) {
      EXPECT_EQ("", record);
    } else {
      EXPECT_NE(std::string::npos,
                record.find("1 SEX " + std::string(expected[rin - 1]) + "\n"));
    }
  }
}

TEST(Exporter, FamiliesOfEveryShape) {
  paf::PafBuilder b;
  const uint16_t father = b.addPerson(person("Tom", "Lee", 'M'));
  const uint16_t mother = b.addPerson(person("Ann", "Ray", 'F'));
  const uint16_t second = b.addPerson(person("Eva", "Fox", 'F'));
  const uint16_t child = b.addPerson(person("Kim", "Lee", 'F'));
  const uint16_t partner = b.addPerson(person("Joy", "Day", 'F'));
  const uint16_t m1 =
      b.marry(father, mother, makeDate(1870, 6, 1), {"Leeds", "", "", ""});
  // Puts a second marriage on Tom's chain. It has no date or place, so F2 must have no MARR line,
  // and Tom's FAMS lines must follow the chain: F1, then F2.
  b.marry(father, second);
  b.setParents(child, m1);
  // Two women: the marriage record holds one of them as its husband; both
  // reach it through the wife's links.
  paf::MarriageRecord couple{};
  // HUSB and WIFE follow the fields of the marriage record and not the sex of the persons, so F3
  // names Kim as HUSB although her record says F.
  couple.husband = child;
  couple.wife = partner;
  const uint16_t m3 = b.addMarriage(couple);
  // The record is added as it stands, so the links from both persons to it are set by hand.
  b.individual(child).firstMarriage = m3;
  b.individual(partner).firstMarriage = m3;
  // A mother alone with her child.
  const uint16_t single = b.addPerson(person("Una", "Ash", 'F'));
  const uint16_t baby = b.addPerson(person("Bo", "Ash", 'M'));
  // RIN 0 means no partner, and F4 must therefore have no HUSB line.
  const uint16_t m4 = b.marry(0, single);
  b.setParents(baby, m4);

  const std::string gedcom = exportOf(b).gedcom;
  EXPECT_EQ(
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
      "1 MARR\n2 DATE 1 JUN 1870\n2 PLAC Leeds\n1 CHIL @I4@\n",
      recordOf(gedcom, "@F1@"));
  EXPECT_EQ("0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n", recordOf(gedcom, "@F2@"));
  EXPECT_EQ("0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n", recordOf(gedcom, "@F3@"));
  EXPECT_EQ("0 @F4@ FAM\n1 WIFE @I6@\n1 CHIL @I7@\n", recordOf(gedcom, "@F4@"));
  EXPECT_NE(std::string::npos,
            recordOf(gedcom, "@I1@").find("1 FAMS @F1@\n1 FAMS @F2@\n"));
  // A person's FAMC line comes before the FAMS lines.
  EXPECT_NE(std::string::npos,
            recordOf(gedcom, "@I4@").find("1 FAMC @F1@\n1 FAMS @F3@\n"));
  EXPECT_NE(std::string::npos, recordOf(gedcom, "@I5@").find("1 FAMS @F3@\n"));
}

TEST(Exporter, NoteLinesOfEveryLength) {
  paf::PafBuilder b;
  paf::PersonSpec entry = person("Ann", "Lee", 'F');
  // Longer than one 5.5.1 line can hold. "2 CONT " takes 7 bytes and the line end 1, so 255 leaves
  // room for 247 characters: all 150 of "a" and 97 of "b". The CONC line takes the other 53.
  const std::string long300 = std::string(150, 'a') + std::string(150, 'b');
  entry.notes = "\n@first\n\n" + long300 + "\nx";
  b.addPerson(entry);
  const std::string v551 = recordOf(exportOf(b).gedcom, "@I1@");
  EXPECT_NE(std::string::npos, v551.find("1 NOTE @@first\n2 CONT\n2 CONT " +
                                         long300.substr(0, 247) + "\n2 CONC " +
                                         long300.substr(247) + "\n2 CONT x\n"));
  const std::string v70 =
      recordOf(exportOf(b, GedcomVersion::k70).gedcom, "@I1@");
  // The same note in 7.0 stays on one CONT line. The "@" is doubled here too, because it starts
  // the value.
  EXPECT_NE(std::string::npos, v70.find("1 NOTE @@first\n2 CONT\n2 CONT " +
                                        long300 + "\n2 CONT x\n"));
}

TEST(Exporter, TextOnTheNameLineComesFirst) {
  paf::PafBuilder b;
  paf::PersonSpec entry = person("Ann", "Lee", 'F');
  // There is no leading "\n" here, so the first line sits on the name line of the notes and must
  // not be lost.
  entry.notes = "Farmer.\nSecond line.";
  b.addPerson(entry);
  EXPECT_NE(std::string::npos,
            recordOf(exportOf(b).gedcom, "@I1@")
                .find("1 NOTE Farmer.\n2 CONT Second line.\n"));
}

// A small family whose records are then damaged one way or another.
paf::PafBuilder damagedFamily() {
  paf::PafBuilder b;
  const uint16_t tom = b.addPerson(person("Tom", "Lee", 'M'));
  const uint16_t ann = b.addPerson(person("Ann", "Ray", 'F'));
  paf::PersonSpec kid = person("Kim", "Lee", 'F');
  kid.notes = "\nA note.";
  const uint16_t kim = b.addPerson(kid);
  // Tom, Ann and Kim are RIN 1, 2 and 3, their marriage is MRIN 1 and Kim's note is record 1. The
  // tests below use these numbers directly.
  b.setParents(kim, b.marry(tom, ann));
  return b;
}

TEST(Exporter, DamagedLinksAreLeftOutWithWarnings) {
  paf::PafBuilder b = damagedFamily();
  b.individual(1).givenNames[1] = 500;    // a piece past the end of name2.dat
  b.marriage(1).husbandNextMarriage = 1;  // Tom's chain loops
  b.marriage(1).wife = 40;                // a RIN above rin_max
  b.individual(2).parentsMarriage = 99;   // a marriage past the end
  b.note(1).nextNote = 1;                 // Kim's notes loop
  const Exported out = exportOf(b);
  // The WIFE line is gone because RIN 40 is no person, while the husband and the child of the same
  // record are kept.
  EXPECT_EQ("0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n",
            recordOf(out.gedcom, "@F1@"));
  // Ann's link to her parents is enough to reach MRIN 99. The family is written with her as its
  // child although marr2.dat holds no such record.
  EXPECT_EQ("0 @F99@ FAM\n1 CHIL @I2@\n", recordOf(out.gedcom, "@F99@"));
  // The bad second piece is left out without a stray blank between "Tom" and the surname.
  EXPECT_NE(std::string::npos,
            recordOf(out.gedcom, "@I1@").find("1 NAME Tom /Lee/\n"));
  // The looping note chain is read once.
  EXPECT_EQ(
      "0 @I3@ INDI\n1 NAME Kim /Lee/\n2 GIVN Kim\n2 SURN Lee\n1 SEX F\n"
      "1 FAMC @F1@\n1 NOTE A note.\n",
      recordOf(out.gedcom, "@I3@"));
  for (const char* warning : {"name2.dat: record 500 lies past the end",
                              "Marriage chain of RIN 1 loops at MRIN 1",
                              "marriage 1: partner RIN 40 is not a person",
                              "marr2.dat: record 99 lies past the end",
                              "Note chain of RIN 3 loops at record 1"}) {
    EXPECT_NE(std::string::npos, out.err.find(warning)) << warning << "\n"
                                                        << out.err;
  }
}

TEST(Exporter, CutAndMissingFiles) {
  // indiv2.dat cut inside the record of RIN 3: RIN 3 keeps what is left.
  const Exported cut = exportOf(damagedFamily(), GedcomVersion::k551,
                                [](const testing_support::TempDir& dir) {
                                  // Records are 92 bytes and that of RIN 3 starts at byte 276. The
                                  // 12 bytes left of it still hold the name links but not the link
                                  // to the parents, hence the missing FAMC below.
                                  std::filesystem::resize_file(
                                      dir.file("indiv2.dat"), 3 * 92 + 12);
                                });
  EXPECT_NE(std::string::npos,
            recordOf(cut.gedcom, "@I3@").find("1 NAME Kim /Lee/\n"));
  EXPECT_EQ(std::string::npos, recordOf(cut.gedcom, "@I3@").find("FAMC"));
  // Cut before RIN 3: the header promises a person the file does not hold.
  const Exported shorter =
      exportOf(damagedFamily(), GedcomVersion::k551,
               [](const testing_support::TempDir& dir) {
                 // Ends the file exactly where RIN 3 would start, so nothing of that record is
                 // left and the person must not be exported.
                 std::filesystem::resize_file(dir.file("indiv2.dat"), 3 * 92);
               });
  EXPECT_EQ("", recordOf(shorter.gedcom, "@I3@"));
  EXPECT_NE(std::string::npos,
            shorter.err.find("indiv2.dat holds 2 of the 3 persons"));
  // Without name2.dat and notes2.dat: persons without names and notes.
  const Exported missing =
      exportOf(damagedFamily(), GedcomVersion::k551,
               [](const testing_support::TempDir& dir) {
                 std::filesystem::remove(dir.file("name2.dat"));
                 std::filesystem::remove(dir.file("notes2.dat"));
               });
  // Sex and family links do not come from the removed files, so they must still be there.
  EXPECT_EQ("0 @I3@ INDI\n1 SEX F\n1 FAMC @F1@\n",
            recordOf(missing.gedcom, "@I3@"));
  EXPECT_NE(std::string::npos, missing.err.find("name2.dat"));
  EXPECT_NE(std::string::npos, missing.err.find("notes2.dat"));
}

TEST(Exporter, WarningsOfOneKindAreShownAFewTimesThenCounted) {
  paf::PafBuilder b;
  for (int i = 0; i < 20; ++i) {
    const uint16_t rin = b.addPerson(person("P", "Q", 'M'));
    // The builder holds no marriages, so 100 to 119 are 20 different records past the end. Each
    // gives two kinds of warning: the record is missing, and the marriage does not name the
    // person.
    b.individual(rin).firstMarriage = static_cast<uint16_t>(100 + i);
  }
  const Exported out = exportOf(b);
  size_t shown = 0;
  for (size_t at = 0;
       (at = out.err.find("lies past the end", at)) != std::string::npos;
       ++at) {
    ++shown;
  }
  EXPECT_EQ(5u, shown) << out.err;
  EXPECT_NE(std::string::npos,
            out.err.find("20 records past the end of marr2.dat in all"));
  EXPECT_NE(std::string::npos,
            out.err.find("20 marriages on chains of persons they do not name"));
}

TEST(Exporter, EveryCutOfEveryFileStillGivesAWholeFile) {
  const paf::PafBuilder b = damagedFamily();
  for (int file = 0; file < 4; ++file) {
    const size_t size = b.fileBytes(file).size();
    // Starts with an empty file; the step of 5 bytes puts cuts inside records as well as between
    // them.
    for (size_t length = 0; length <= size; length += 5) {
      SCOPED_TRACE(std::to_string(file) + " cut at " + std::to_string(length));
      const Exported out = exportOf(
          b, GedcomVersion::k551, [&](const testing_support::TempDir& dir) {
            std::filesystem::resize_file(dir.file(paf::kPafFiles[file].name),
                                         length);
          });
      EXPECT_EQ(0u, out.gedcom.find("0 HEAD\n"));
      // The last trailer has to be the last 7 bytes, so the export must have run to its end.
      EXPECT_EQ(out.gedcom.size() - 7, out.gedcom.rfind("0 TRLR\n"));
    }
  }
}

TEST(Exporter, RandomRecordsGiveAWholeFile) {
  // Every link of every record random: loops, links past the end, RINs
  // above rin_max, pieces that do not exist, dates of every kind.
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so a failing round can be repeated. The
  // callers shift by 16 because the low bits of such a generator repeat after short periods.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20; ++round) {
    paf::PafBuilder b = damagedFamily();
    for (int rin = 1; rin <= 3; ++rin) {
      uint8_t* bytes = reinterpret_cast<uint8_t*>(&b.individual(rin));
      for (size_t i = 0; i < sizeof(paf::IndividualRecord) - 2; ++i) {
        // The first ten rounds use bytes 0 to 7, which keeps the numbers small; the last ten use
        // the full range. The last two bytes of the record stay as the builder set them.
        bytes[i] = static_cast<uint8_t>(next() >> 16) % (round < 10 ? 8 : 256);
      }
    }
    // Gives 0, 1 or 2: with one marriage in the database, 1 links the record to itself and 2
    // points past the end. The note link below works the same way.
    b.marriage(1).husbandNextMarriage = static_cast<uint16_t>(next() >> 16) % 3;
    b.marriage(1).wifeNextMarriage = static_cast<uint16_t>(next() >> 16) % 3;
    b.note(1).nextNote = static_cast<uint16_t>(next() >> 16) % 3;
    SCOPED_TRACE(round);
    for (GedcomVersion version : {GedcomVersion::k551, GedcomVersion::k70}) {
      const Exported out = exportOf(b, version);
      EXPECT_EQ(out.gedcom.size() - 7, out.gedcom.rfind("0 TRLR\n"));
    }
  }
}

TEST(Exporter, ControlBytesInTextBecomeReplacementCharacters) {
  paf::PafBuilder b;
  b.addPerson(
      person("A\x1b"
             "B",
             "Lee", 'F'));
  const Exported out = exportOf(b);
  EXPECT_NE(std::string::npos, recordOf(out.gedcom, "@I1@")
                                   .find("2 GIVN A\xEF\xBF\xBD"
                                         "B\n"));
  // The given name is used for both the NAME and the GIVN line, yet its control byte is counted
  // once.
  EXPECT_NE(std::string::npos, out.err.find("1 control characters"));
}

}  // namespace
}  // namespace gedcom_export

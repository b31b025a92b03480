// The rule applied to a PAF database built in code: the evidence read from
// its records and what the rewrite leaves in its files.
#include "living/database_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "living/note_names.h"
#include "paf/date_fields.h"
#include "paf/paf_writer.h"
#include "tests/support/temp_dir.h"

namespace living {
namespace {

constexpr Day kToday{2026, 6, 15};

// RIN 1 Ann Tarrow, b. 1990; her parents 2 Owen Tarrow (b. 1960) and
// 3 Ida Quill (no dates); 4 Sam Tarrow, Owen's father, whose notes tell of
// his burial; 5 Eli Voss, no dates, married 1880 to 6 Mae Voss.
struct Fixture {
  testing_support::TempDir dir;
  PafFiles files;

  Fixture() {
    paf::PafBuilder b;
    const uint16_t ann = b.addPerson({.given = {"Ann"},
                                      .surname = "Tarrow",
                                      .sex = 'F',
                                      .birthDate = paf::makeDate(1990, 5, 1),
                                      .birthPlace = {"Wexcombe"},
                                      .notes = "Ann plays the oboe"});
    const uint16_t owen = b.addPerson({.given = {"Owen"},
                                       .surname = "Tarrow",
                                       .birthDate = paf::makeDate(1960, 0, 0)});
    const uint16_t ida =
        b.addPerson({.given = {"Ida"}, .surname = "Quill", .sex = 'F'});
    const uint16_t sam =
        b.addPerson({.given = {"Sam"},
                     .surname = "Tarrow",
                     .notes = "Buried: 1950, Stourhill\nA carter, "
                              "grandfather of Ann Tarrow"});
    const uint16_t eli = b.addPerson({.given = {"Eli"}, .surname = "Voss"});
    const uint16_t mae =
        b.addPerson({.given = {"Mae"}, .surname = "Voss", .sex = 'F'});
    b.setParents(ann,
                 b.marry(owen, ida, paf::makeDate(1985, 0, 0), {"Quillmouth"}));
    b.setParents(owen, b.marry(sam, 0));
    b.marry(eli, mae, paf::makeDate(1880, 0, 0));
    EXPECT_TRUE(b.write(dir.path()));
    for (int n = 0; n < paf::kPafFileCount; ++n) files[n] = b.fileBytes(n);
  }

  FilterResult filter(Mode mode, const Marks& marks = {}) {
    const paf::DatabaseImage records(dir.path(), paf::ignoredWarnings());
    return filterDatabase(files, records, {.mode = mode, .today = kToday},
                          marks);
  }

  std::string all() const {
    std::string text;
    for (const std::string& file : files) text += file;
    return text;
  }
};

TEST(DatabaseFilter, EvidenceFromTheRecords) {
  Fixture f;
  const paf::DatabaseImage records(f.dir.path(), paf::ignoredWarnings());
  const auto facts = databaseFacts(records, {});
  ASSERT_EQ(6u, facts.size());
  EXPECT_EQ((Day{1990, 5, 1}), facts[0].evidence.ownDate);
  EXPECT_EQ((Day{1960, 12, 31}), facts[0].evidence.parentBirth);
  EXPECT_EQ((Day{1985, 12, 31}), facts[2].evidence.ownDate);  // the marriage
  EXPECT_EQ((Day{1990, 5, 1}), facts[2].evidence.childBirth);
  EXPECT_TRUE(facts[3].evidence.ended);  // "Buried: ..." in the notes
  EXPECT_EQ((Day{1880, 12, 31}), facts[4].evidence.ownDate);
  EXPECT_EQ("Tarrow", facts[1].surname);
}

TEST(DatabaseFilter, FullChangesNothing) {
  Fixture f;
  const std::string before = f.all();
  const FilterResult r = f.filter(Mode::kFull);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(before, f.all());
  EXPECT_EQ(3, r.tally.livingFull);  // Ann, Owen, Ida
}

TEST(DatabaseFilter, PrivateLeavesNoHiddenTextInTheFiles) {
  Fixture f;
  const std::string links = f.files[paf::kMarriageFile];
  const FilterResult r = f.filter(Mode::kPrivate);
  EXPECT_TRUE(r.changed);
  const std::string all = f.all();
  for (const char* word :
       {"Ann", "Owen", "Ida", "Quill", "Wexcombe", "oboe", "Quillmouth"}) {
    EXPECT_EQ(std::string::npos, all.find(word)) << word;
  }
  for (const char* word : {"Sam", "Tarrow", "carter", "Eli", "Mae"}) {
    EXPECT_NE(std::string::npos, all.find(word)) << word;
  }
  EXPECT_NE(std::string::npos, all.find("grandfather of Living Tarrow"));
  EXPECT_NE(std::string::npos, all.find("Private"));  // Ida Quill
  EXPECT_EQ("Private", r.shown[2].name.given);
  // The marriages keep their partners and links; the living's lose their
  // date and place, the dead's keep theirs.
  const std::string& now = f.files[paf::kMarriageFile];
  ASSERT_EQ(links.size(), now.size());
  EXPECT_EQ(links.substr(28, 6), now.substr(28, 6));
  EXPECT_EQ(std::string(12, '\0'), now.substr(28 + 6, 12));
  EXPECT_EQ(links.substr(3 * 28, 28), now.substr(3 * 28, 28));
}

TEST(DatabaseFilter, MarksHideRestrictedRecordsAndEvents) {
  Fixture f;
  Marks marks;
  marks.persons[5] = Restriction::kPrivacy;  // Eli
  marks.notes.insert(4);                     // Sam's notes
  const FilterResult r = f.filter(Mode::kFull, marks);
  EXPECT_EQ(Shown::kHidden, r.shown[4].shown);
  EXPECT_EQ(1, r.tally.restrictedHidden);
  const std::string all = f.all();
  for (const char* word : {"Eli", "carter", "Stourhill"}) {
    EXPECT_EQ(std::string::npos, all.find(word)) << word;
  }
  EXPECT_NE(std::string::npos, all.find("Ann"));
  // The marriage of a hidden partner loses its date: 1880 is gone.
  EXPECT_EQ(std::string(4, '\0'),
            f.files[paf::kMarriageFile].substr(3 * 28 + 6, 4));
}

// A name that grows into its stand-in takes a record more at the end of
// the file when the chain is full; the rest of the text stays whole.
TEST(NoteNames, AChainThatGrowsTakesARecordMore) {
  paf::PafBuilder b;
  const std::string filler(254 - 1 - 9, 'x');  // one record, the name last
  const uint16_t first = b.addNoteText(filler + " Ida Lund");
  b.addNoteText("Ida Lundqvist stays");  // another chain, untouched
  std::string notes = b.fileBytes(paf::kNoteFile);
  ASSERT_EQ(3u * 256, notes.size());
  ASSERT_TRUE(renameInNotes(notes, {first},
                            {{"Ida Lund", "Private"}, {"Ida", "Living Lund"}}));
  // "Ida Lund" (the longer name first) becomes "Private": shorter, in place.
  EXPECT_EQ(3u * 256, notes.size());
  EXPECT_NE(std::string::npos, notes.find(filler + " Private"));
  ASSERT_TRUE(renameInNotes(notes, {first}, {{"Private", "Living Lundberg"}}));
  EXPECT_EQ(4u * 256, notes.size());
  EXPECT_EQ(" 3        ", notes.substr(0, 10));
  EXPECT_EQ(3, notes[256]);  // the chain goes on in record 3
  std::string text =
      notes.substr(256 + 2, 254) + notes.substr(3 * 256 + 2, 254);
  EXPECT_EQ(0u, text.find(filler + " Living Lundberg"));
  EXPECT_NE(std::string::npos, notes.find("Ida Lundqvist stays"));
}

// In a notes file that holds all the records it can, a chain that would
// grow keeps its records and ends with its last one.
TEST(NoteNames, AFullFileCutsTheChainsEnd) {
  paf::PafBuilder b;
  const std::string filler(254 - 1 - 9, 'x');
  const uint16_t first = b.addNoteText(filler + " Ida Lund");
  std::string notes = b.fileBytes(paf::kNoteFile);
  notes.resize(65536u * 256, '\0');
  ASSERT_TRUE(renameInNotes(notes, {first}, {{"Ida Lund", "Living Lundberg"}}));
  EXPECT_EQ(65536u * 256, notes.size());
  EXPECT_EQ(0, notes[256] | notes[257]);  // no next record
  EXPECT_EQ(filler + " Living L", notes.substr(258, 253));
  EXPECT_EQ('\0', notes[256 + 255]);
}

TEST(DatabaseFilter, MarksReadBack) {
  Marks marks;
  marks.persons[7] = Restriction::kConfidential;
  marks.births.insert(4);
  marks.notes.insert(4);
  marks.families[2] = Restriction::kPrivacy;
  marks.marriages.insert(3);
  Marks back;
  std::string error;
  ASSERT_TRUE(readMarks(marksText(marks), back, error)) << error;
  EXPECT_EQ(marks.persons, back.persons);
  EXPECT_EQ(marks.births, back.births);
  EXPECT_EQ(marks.notes, back.notes);
  EXPECT_EQ(marks.families, back.families);
  EXPECT_EQ(marks.marriages, back.marriages);
  EXPECT_FALSE(readMarks("person 4 birth\nperson x privacy\n", back, error));
  EXPECT_EQ("line 2 is no mark: person x privacy", error);
}

}  // namespace
}  // namespace living

// Damaged databases and failing conditions: every run ends with status 0 or
// with the status its error gives, and every chart it writes is whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "paf/paf_writer.h"
#include "tests/support/family.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_run.h"

namespace run {
namespace {

using testing_support::completeAncestry;
using testing_support::Family;
using testing_support::linesOf;
using testing_support::pagesOf;
using testing_support::TempDir;
using testing_support::WholeRun;

// A family with notes, dates, places and a submitter record.
Family richFamily() {
  Family family = completeAncestry(5);
  // Takes every third RIN, 1, 4, 7 up to 31, so eleven people have a note, date and place and the
  // rest have none.
  for (uint16_t rin = 1; rin <= 31; rin += 3) {
    family.builder.individual(rin).firstNote = family.builder.addNoteText(
        "Note of " + std::to_string(rin) + "\nsecond line\n\nafter a gap");
    // The remainders vary the dates and include a zero: RIN 13 gives 1813, 0, 13.
    family.builder.individual(rin).birthDate =
        paf::makeDate(1800 + rin, rin % 13, rin % 29);
    family.builder.individual(rin).birthPlace =
        family.builder.place({"Town", "", "Shire", ""});
  }
  family.builder.addAddressRecord("Submitter");
  return family;
}

// Every chart page in the report is whole: control bytes around 63 lines.
void expectSoundCharts(const std::string& report) {
  for (const auto& page : pagesOf(report)) {
    // The empty() test must come first, since front() needs at least one byte.
    if (page.empty() || page.front() != '\x0f') continue;  // a notes page
    // A page of a single byte fails here, before size() - 2 could go below zero. The assertion
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ('\x12', page.back());
    EXPECT_EQ(63u, linesOf(page.substr(1, page.size() - 2)).size());
  }
}

WholeRun runWith(const TempDir& dir, const std::string files[5],
                 std::vector<std::string> args = {}) {
  // files[n] is written under the name in paf::kPafFiles[n], so the array must keep the order of
  // that table.
  for (int n = 0; n < 5; ++n) dir.write(paf::kPafFiles[n].name, files[n]);
  return testing_support::runWhole(dir.path(), args);
}

TEST(DamagedDatabase, EveryFileCutAtManyLengths) {
  Family family = richFamily();
  std::string files[5];
  for (int n = 0; n < 5; ++n) files[n] = family.builder.fileBytes(n);
  for (int n = 0; n < 5; ++n) {
    const size_t size = files[n].size();
    const size_t rec = paf::kPafFiles[n].recordLength;
    // The small lengths stop near the start of the file, those around rec just before, on and
    // after a record boundary, and the last two drop a whole record or a single byte. The set
    // removes lengths that coincide.
    std::set<size_t> cuts = {0,
                             1,
                             2,
                             5,
                             10,
                             11,
                             12,
                             rec - 1,
                             rec,
                             rec + 1,
                             rec + rec / 2,
                             size / 3,
                             size / 2,
                             size - rec,
                             size - 1};
    for (size_t cut : cuts) {
      // Skips lengths the file never had, for which resize would add bytes instead of cutting. It
      // also catches size - rec for a file shorter than one record, where the unsigned subtraction
      // wraps to a huge number.
      if (cut > size) continue;
      SCOPED_TRACE(std::string(paf::kPafFiles[n].name) + " cut at " +
                   std::to_string(cut));
      // A fresh folder for each cut keeps the reports and work files of one run out of the next.
      TempDir dir;
      std::string damaged[5] = {files[0], files[1], files[2], files[3],
                                files[4]};
      damaged[n].resize(cut);
      WholeRun r = runWith(dir, damaged);
      // Only an individuals file without a record count ends the run.
      const bool noIndividuals = n == 1 && cut < 2;
      // 255 is what a status of -1 becomes in the eight bits of a process exit status.
      EXPECT_EQ(noIndividuals ? 255 : 0, r.status) << r.err;
      expectSoundCharts(r.files["pedigree.rpt"]);
    }
  }
}

TEST(DamagedDatabase, FilesThatAreDirectoriesOrEmpty) {
  Family family = richFamily();
  for (int n = 0; n < 5; ++n) {
    for (bool asDirectory : {false, true}) {
      SCOPED_TRACE(std::string(paf::kPafFiles[n].name) +
                   (asDirectory ? " a directory" : " empty"));
      TempDir dir;
      ASSERT_TRUE(family.builder.write(dir.path()));
      // The name must be free before mkdir can take it. The same removal precedes the empty file.
      std::remove(dir.file(paf::kPafFiles[n].name).c_str());
      if (asDirectory) {
        ASSERT_EQ(0, ::mkdir(dir.file(paf::kPafFiles[n].name).c_str(), 0755));
      } else {
        dir.write(paf::kPafFiles[n].name, "");
      }
      WholeRun r = testing_support::runWhole(dir.path(), {});
      // As with the cut files, only the file at index 1 is indispensable; the run must finish
      // without any one of the others.
      EXPECT_EQ(n == 1 ? 255 : 0, r.status);
      if (asDirectory) {
        // rfind with position 0 can match only at the start, so this checks that the error output
        // begins with the message. An empty file can be opened, so no such message is required for
        // it.
        EXPECT_EQ(0u,
                  r.err.rfind("Cannot open " +
                                  std::string(paf::kPafFiles[n].name) + ".\n",
                              0))
            << r.err;
      }
      expectSoundCharts(r.files["pedigree.rpt"]);
    }
  }
}

TEST(DamagedDatabase, LinksPastEveryFilesEnd) {
  Family family = richFamily();
  // One person gets a bad link of each kind: parents, note, marriage, name and place. All point to
  // record 60000, so every lookup has to cope with a record that is not there.
  auto& root = family.builder.individual(2);
  root.parentsMarriage = 60000;
  root.firstNote = 60000;
  root.firstMarriage = 60000;
  root.givenNames[0] = 60000;
  root.birthPlace.level[1] = 60000;
  family.builder.marriage(1).wife =
      65535;  // parents of 1: mother beyond rin_max
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  WholeRun r = testing_support::runWhole(dir.path(), {});
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos, r.out.find("Error in read 60000\n"));
  expectSoundCharts(r.files["pedigree.rpt"]);
  // The mother beyond rin_max is found and shown as the zero record.
  EXPECT_NE(std::string::npos, r.files["pedigree.rpt"].find("?\?\?\?-65535"));
}

TEST(DamagedDatabase, HeaderFarLargerThanTheFile) {
  Family family = richFamily();
  // The header now claims 65535 individuals while the file holds only the family's few, so a RIN
  // can pass a check against the header and still have no record.
  family.builder.setHeaderText(1, " 65535    ");
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  // Asks for the highest RIN that the header allows. The read error must be reported without
  // ending the run.
  WholeRun r = testing_support::runWhole(dir.path(), {"-r", "65535"});
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos, r.out.find("Error in read 65535\n"));
  expectSoundCharts(r.files["pedigree.rpt"]);
}

TEST(DamagedDatabase, PersonWhoIsTheirOwnAncestor) {
  Family family = completeAncestry(3);
  // Following the father's line from 1 now leads back to 1 at each step, so the run finishes only
  // if it recognises a person it has already placed.
  family.builder.marriage(1).husband = 1;  // 1 is his own father
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  WholeRun r = testing_support::runWhole(dir.path(), {});
  EXPECT_EQ(0, r.status);
  expectSoundCharts(r.files["pedigree.rpt"]);
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  // 1 stands at 1, 2, 4 and 8 of chart 1; position 8 queues a chart on which
  // he is his own cross reference (and 9, his mother, queues one more).
  ASSERT_EQ(3u, pages.size());
  // pages[1] is the chart queued from position 8, the first one made after chart 1.
  EXPECT_NE(std::string::npos, pages[1].find("This person is the same person"));
}

TEST(DamagedDatabase, ChainsThatLoop) {
  Family family = completeAncestry(2);
  uint16_t m2 = family.builder.marry(1, 3);
  // The marriage names itself as the husband's next one, so following the links without a check
  // would never end.
  family.builder.marriage(m2).husbandNextMarriage = m2;  // 1's marriages loop
  uint16_t note = family.builder.addNoteText("loops");
  // The same trap for notes: the record's next link is its own number.
  family.builder.note(note).nextNote = note;
  family.builder.individual(1).firstNote = note;
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  WholeRun r = testing_support::runWhole(dir.path(), {"-s", "2"});
  EXPECT_EQ(0, r.status);
  // The searched text stops before the record number, so the test does not depend on which record
  // the loop is noticed at.
  EXPECT_NE(std::string::npos,
            r.err.find("Marriage chain of RIN 1 loops at MRIN "));
  EXPECT_NE(std::string::npos,
            r.err.find("Note chain of RIN 1 loops at record "));
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  // One chart and one notes page: the looping note must not fill page after page.
  ASSERT_EQ(2u, pages.size());
  EXPECT_NE(std::string::npos, pages[1].find("G1 S1 [1]loops"));
}

TEST(DamagedDatabase, EveryIndividualDeleted) {
  Family family = completeAncestry(3);
  for (uint16_t rin = 1; rin <= family.builder.individualCount(); ++rin) {
    // Marks each record as deleted but leaves it in the file, so the record count stays the same
    // while nobody is left to show.
    family.builder.individual(rin).sex = 'D';
  }
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  WholeRun r = testing_support::runWhole(dir.path(), {});
  EXPECT_EQ(0, r.status);
  auto pages = pagesOf(r.files["pedigree.rpt"]);
  ASSERT_EQ(1u, pages.size());  // an empty chart
  EXPECT_EQ(5u,
            linesOf(r.files["pedigree.ndx"]).size());  // heading and form feed
}

TEST(FailingConditions, WorkFilesOfAnInterruptedRunAreReplaced) {
  Family family = richFamily();
  TempDir clean;
  ASSERT_TRUE(family.builder.write(clean.path()));
  // The same family run in an empty folder gives the reference reports for the comparison below.
  WholeRun expected = testing_support::runWhole(clean.path(), {});

  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  for (const char* name :
       {"rin_file.$$$", "contfile.$$$", "notes.$$$", "index.$$$", "temp2.$$$",
        "S0.TMP", "pedigree.ndx"}) {
    // The filler is nonzero because zero is what an unused entry holds. If an old RIN map were
    // kept, each slot would read as chart 257 (0x0101), position 1, placed 1, and people would
    // seem to be on a chart already.
    dir.write(name, std::string(5000, '\x01'));
  }
  WholeRun r = testing_support::runWhole(dir.path(), {});
  EXPECT_EQ(0, r.status);
  // Both reports must match byte for byte, so no trace of the old files may reach them.
  EXPECT_EQ(expected.files["pedigree.rpt"], r.files["pedigree.rpt"]);
  EXPECT_EQ(expected.files["pedigree.ndx"], r.files["pedigree.ndx"]);
}

TEST(FailingConditions, SortDirectoryThatIsGoneOrNotADirectory) {
  Family family = completeAncestry(2);
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  // The name is never created, so the sort directory does not exist when the run looks for it.
  const std::string gone = dir.file("vanished");
  WholeRun r = testing_support::runWhole(dir.path(), {}, gone);
  EXPECT_EQ(0, r.status);
  // The whole error output is compared, so the fallback must give this warning and nothing else.
  EXPECT_EQ("Can't access tmp directory \"" + gone +
                "\"\nTmp files normally go in c:\\tmp\n"
                "or as specified by TMP or TEMP environmental variables\n"
                "Defaulting to current directory\n",
            r.err);

  // A plain file passes the existence test; its work files cannot be made.
  dir.write("plainfile", "x");
  r = testing_support::runWhole(dir.path(), {}, dir.file("plainfile"));
  // Here there is no fallback to the current directory: the failure comes when the sort opens its
  // first work file, and it ends the run.
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("Unable to open " + dir.file("plainfile") +
                "/S0.TMP\nError = 20  Not a directory\n",
            r.err);
  // The index work file is still in the folder after the failed sort.
  EXPECT_EQ(1u, r.files.count("index.$$$"));
}

}  // namespace
}  // namespace run

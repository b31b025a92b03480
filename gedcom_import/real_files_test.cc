// Every GEDCOM file of other programs in ../shared/gedcom imported, checked
// and charted.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "gedcom_import/import_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {
namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;

// Folder of the shared GEDCOM files, a path fixed when the test is built.
const std::string kShared = PEDIGREE_SHARED_GEDCOM_DIR;

// Runs the import program on files of the shared folder; without that folder the tests are
// skipped, not failed.
class RealFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kShared)) {
      GTEST_SKIP() << "no folder " << kShared << ": real GEDCOM files skipped";
    }
  }
  // Hands back status and messages unchecked, since some files are expected to fail.
  RunResult import(const std::string& file, const std::string& dir) {
    RunSpec job;
    job.args = {kShared + "/" + file, dir};
    return testing_support::runProgram(importProgram(), job);
  }
};

// Files that hold no person are refused: a database without individuals is
// one that pedigree refuses too.
const std::set<std::string> kNoPerson = {
    "MINIMAL555.GED", "fs70-minimal70.ged", "fs70-filename-1.ged",
    "fs70-lang.ged",  "fs70-long-url.ged",  "fs70-notes-1.ged"};

// Counts the records the importer should report, from the raw bytes: "0 @I1@ INDI" and "0 INDI" at
// the start of a line count, "1 NOTE INDI" does not. The "\n" alternative finds the lines after
// the first.
size_t personRecords(const std::string& text) {
  static const std::regex indi("(^|\n)0 (@[^@]+@ )?INDI");
  return static_cast<size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), indi),
                    std::sregex_iterator()));
}

TEST_F(RealFiles, EveryFileImportsAndCharts) {
  for (const auto& entry : fs::directory_iterator(kShared)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (ext != ".ged" && ext != ".GED") continue;
    SCOPED_TRACE(name);
    TempDir out;
    // Names a folder that does not exist yet, so that its absence after a refusal shows the import
    // made nothing.
    const std::string dir = out.path() + "/db";
    const RunResult r = import(name, dir);
    if (kNoPerson.count(name)) {
      EXPECT_EQ(1, r.status) << r.err;
      EXPECT_NE(std::string::npos, r.err.find("holds no person"));
      EXPECT_FALSE(out.exists("db"));
      continue;
    }
    // An ASSERT leaves the whole test: after a failed import the files that follow in the folder
    // are not tried.
    ASSERT_EQ(0, r.status) << r.err;
    const std::string text = testing_support::readFile(entry.path().string());
    // The count looks for single-byte text, which UTF-16 does not hold; such files are known by
    // the "16" in their names.
    if (name.find("16") == std::string::npos) {  // UTF-16 files: see below
      const size_t persons = personRecords(text);
      // The comma closes the match, and one person takes the singular: "wrote 1 person," but
      // "wrote 2 persons,".
      EXPECT_NE(std::string::npos,
                r.err.find("wrote " + std::to_string(persons) +
                           (persons == 1 ? " person," : " persons,")))
          << r.err;
    }
    // The chart program runs inside the new database folder with no arguments and leaves its
    // report there.
    RunSpec chart;
    const RunResult p = testing_support::runProgramIn(
        dir, testing_support::builtProgram("pedigree"), chart);
    EXPECT_EQ(0, p.status) << p.err;
    EXPECT_FALSE(out.read("db/pedigree.rpt").empty());
  }
}

TEST_F(RealFiles, Contents) {
  TempDir out;
  ASSERT_EQ(0, import("kennedy.ged", out.path() + "/k").status);
  const DatabaseView k(out.path() + "/k");
  EXPECT_EQ("John Fitzgerald /KENNEDY/", k.name(104));
  EXPECT_EQ('M', k.person(104).sex);
  EXPECT_EQ("77D2F600", hexOf(k.person(104).birthDate));  // 29 May 1917
  EXPECT_EQ("Brookline,Norfolk County,MA,USA",
            k.place(k.person(104).birthPlace));
  EXPECT_NE("", k.noteBytes(104));

  // Mary's three marriages in her FAMS order.
  ASSERT_EQ(0, import("REMARR.GED", out.path() + "/r").status);
  const DatabaseView r(out.path() + "/r");
  std::vector<uint16_t> husbands;
  // Follows the wife's chain of marriages, where 0 ends it. The limit of five keeps a chain that
  // runs in a circle from hanging the test; three entries are expected, husband 1 twice.
  for (uint16_t m = r.person(2).firstMarriage; m != 0 && husbands.size() < 5;
       m = r.marriage(m).wifeNextMarriage) {
    husbands.push_back(r.marriage(m).husband);
  }
  EXPECT_EQ((std::vector<uint16_t>{1, 3, 1}), husbands);

  // Two men: each one's chain reaches a record with the other as wife.
  ASSERT_EQ(0, import("fs70-same-sex-marriage.ged", out.path() + "/s").status);
  const DatabaseView s(out.path() + "/s");
  // One record cannot have both 2 and 1 as wife, so the two men's chains must start at different
  // records.
  EXPECT_EQ(2, s.marriage(s.person(1).firstMarriage).wife);
  EXPECT_EQ(1, s.marriage(s.person(2).firstMarriage).wife);

  // UTF-16 in both byte orders gives the database of the UTF-8 file.
  ASSERT_EQ(0, import("555SAMPLE.GED", out.path() + "/u8").status);
  for (const char* file : {"555SAMPLE16LE.GED", "555SAMPLE16BE.GED"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(0, import(file, out.path() + "/u16").status);
    for (const char* paf :
         {"name2.dat", "indiv2.dat", "marr2.dat", "notes2.dat"}) {
      EXPECT_EQ(out.read(std::string("u8/") + paf),
                out.read(std::string("u16/") + paf))
          << paf;
    }
    // Both byte orders import into the same folder name, so the first result goes before the
    // second import.
    fs::remove_all(out.path() + "/u16");
  }
}

}  // namespace
}  // namespace gedcom_import

// Whole runs of the built paf-import on GEDCOM texts made in code.
#include <gtest/gtest.h>

#include <string>

#include "gedcom_import/import_fixture.h"
#include "paf/paf_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {
namespace {

using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;

RunResult runImport(const std::string& dir, const std::string& gedcom,
                    std::vector<std::string> extra = {}) {
  RunSpec job;
  job.files["in.ged"] = gedcom;
  job.args = std::move(extra);
  job.args.push_back("in.ged");
  job.args.push_back(dir);
  TempDir scratch;
  return testing_support::runProgramIn(scratch.path(), importProgram(), job);
}

TEST(ImportProgram, WritesTheFamily) {
  TempDir out;
  const RunResult r =
      runImport(out.path() + "/db", std::string(kHead) + kFamily);
  ASSERT_EQ(0, r.status) << r.err;
  const DatabaseView db(out.path() + "/db");
  ASSERT_EQ(7u, db.personCount());
  EXPECT_EQ("John Henry /Smith/ Jr.", db.name(1));
  EXPECT_EQ('M', db.person(1).sex);
  EXPECT_EQ('D', db.person(3).sex);  // the gap between @I2@ and @I4@
  EXPECT_EQ("73A19600", hexOf(db.person(1).birthDate));
  EXPECT_EQ("Boston,Suffolk,Massachusetts,USA",
            db.place(db.person(1).birthPlace));
  EXPECT_EQ("76C00300", hexOf(db.person(1).deathDate));  // AFT 1900
  // John's chain walks F2 then F1, as his FAMS lines list them.
  const uint16_t first = db.person(1).firstMarriage;
  EXPECT_EQ(2, first);
  EXPECT_EQ(1, db.marriage(first).husbandNextMarriage);
  EXPECT_EQ(0, db.marriage(1).husbandNextMarriage);
  EXPECT_EQ("75300200", hexOf(db.marriage(1).marriageDate));
  EXPECT_EQ(1, db.person(6).parentsMarriage);
  EXPECT_EQ(7, db.marriage(db.person(1).parentsMarriage).husband);
  // Anna: wife in F2, then partner of Eve in F3. Each woman's chain reaches
  // a record whose husband field holds her partner.
  uint16_t m = db.person(4).firstMarriage;
  EXPECT_EQ(1, db.marriage(m).husband);
  m = db.marriage(m).wifeNextMarriage;
  ASSERT_NE(0, m);
  EXPECT_EQ(5, db.marriage(m).husband);
  EXPECT_EQ(4, db.marriage(m).wife);
  EXPECT_EQ(0, db.marriage(m).wifeNextMarriage);
  EXPECT_EQ(4, db.marriage(db.person(5).firstMarriage).husband);
  // A christening stands in for a missing birth: born before it.
  EXPECT_EQ("73F21C00", hexOf(db.person(4).birthDate));  // BEF 7 Apr 1855
  EXPECT_EQ("Aldmoor", db.place(db.person(4).birthPlace));
  // Cut pieces, and the original texts in the notes.
  EXPECT_EQ("Eve Maximiliana Theodora /Unterhollenberger/", db.name(5));
  EXPECT_EQ("Stratford-upon-Av,Warwickshire,England",
            db.place(db.person(5).birthPlace));
  EXPECT_EQ(std::string("\x01") +
                "Name: Eve Maximiliana Theodora Unterhollenbergerin" + '\0' +
                "Birth place: Stratford-upon-Avon, Warwickshire, England",
            db.noteBytes(5));
  EXPECT_EQ(paf::encodeNoteText("\nFirst line\nsecond line\nA shared note\n"
                                "Death date: BET 1900 AND 1910"),
            db.noteBytes(1) + '\0');
  EXPECT_EQ(paf::encodeNoteText("\nChristening: 7 APR 1855 Aldmoor"),
            db.noteBytes(4) + '\0');

  const std::string xrefs = out.read("db/xrefs.txt");
  EXPECT_NE(std::string::npos,
            xrefs.find("1\t@I1@\tJohn Henry Smith Jr.  b. 5 MAR 1850 Boston, "
                       "Suffolk, Massachusetts, USA  d. BET 1900 AND 1910\n"));
  EXPECT_NE(std::string::npos,
            xrefs.find("4\t@I4@\tAnna Berg  chr. 7 APR 1855 Aldmoor\n"));
  const std::string report = out.read("db/import-report.txt");
  EXPECT_NE(std::string::npos, report.find("name cut\t"));
  EXPECT_NE(std::string::npos, report.find("date\t"));
  EXPECT_NE(std::string::npos, r.err.find("wrote 6 persons, 4 families"));

  // The charts print what came in.
  RunSpec chart;
  chart.args = {"-r", "1"};
  const RunResult p = testing_support::runProgramIn(
      out.path() + "/db", testing_support::builtProgram("pedigree"), chart);
  EXPECT_EQ(0, p.status) << p.err;
  const std::string rpt = out.read("db/pedigree.rpt");
  EXPECT_NE(std::string::npos, rpt.find("John Henry Smith Jr.-1"));
  EXPECT_NE(std::string::npos, rpt.find("Old Smith-7"));
  EXPECT_NE(std::string::npos, rpt.find("  A shared note"));
}

TEST(ImportProgram, Options) {
  TempDir out;
  RunSpec job;
  job.args = {"--help"};
  RunResult r = testing_support::runProgram(importProgram(), job);
  EXPECT_EQ(0, r.status);
  EXPECT_NE(std::string::npos, r.out.find("usage: paf-import"));
  job.args = {"--version"};
  r = testing_support::runProgram(importProgram(), job);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(std::string("paf-import ") + PEDIGREE_VERSION + "\n", r.out);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {},
           {"a.ged"},
           {"--bogus", "a.ged", "d"},
           {"a.ged", "d", "e"},
           {"a.ged", "d", "--ancestors-of"}}) {
    job.args = args;
    r = testing_support::runProgram(importProgram(), job);
    EXPECT_EQ(2, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("usage:"));
  }
}

TEST(ImportProgram, QuietAndAncestorsOf) {
  TempDir out;
  const RunResult r =
      runImport(out.path() + "/db", std::string(kHead) + kFamily,
                {"--quiet", "--ancestors-of", "@I6@"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("", r.err);
  // Paul, his parents John and Mary and John's father; not Anna or Eve.
  const std::string xrefs = out.read("db/xrefs.txt");
  for (const char* xref : {"@I6@", "@I1@", "@I2@", "@I7@"}) {
    EXPECT_NE(std::string::npos, xrefs.find(xref)) << xref;
  }
  EXPECT_EQ(std::string::npos, xrefs.find("@I4@"));
  EXPECT_EQ(std::string::npos, xrefs.find("@I5@"));
}

// GEDCOM 7.0: shared notes, date phrases, the birth family by PEDI, and a
// husband of unknown sex, who reads the wife's side of the marriages.
TEST(ImportProgram, SevenZero) {
  const std::string gedcom =
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
      "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n"
      "1 FAMC @F2@\n2 PEDI ADOPTED\n1 FAMC @F1@\n2 PEDI BIRTH\n"
      "1 BIRT\n2 DATE\n3 PHRASE INFANT 1900\n"
      "1 DEAT\n2 DATE 3 MAY 1901\n3 PHRASE in the morning\n"
      "1 SNOTE @N1@\n1 NOTE @@ starts the text\n"
      "0 @I2@ INDI\n1 NAME Sam /Lee/\n1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @I3@ INDI\n1 NAME Kim /Lee/\n1 SEX F\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
      "1 MARR\n2 DATE 1890\n"
      "0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n"
      "0 @N1@ SNOTE A shared note\n2 CONT on two lines\n"
      "0 TRLR\n";
  TempDir out;
  const RunResult r = runImport(out.path() + "/db", gedcom);
  ASSERT_EQ(0, r.status) << r.err;
  const DatabaseView db(out.path() + "/db");
  EXPECT_EQ(1, db.person(1).parentsMarriage);            // the BIRTH family
  EXPECT_EQ("76CA0200", hexOf(db.person(1).birthDate));  // INFANT 1900
  // 3 May 1901, the phrase in the notes.
  EXPECT_EQ("76D28E00", hexOf(db.person(1).deathDate));
  EXPECT_EQ(paf::encodeNoteText("\nA shared note\non two lines\n"
                                "@ starts the text\n"
                                "Death date: 3 MAY 1901 (in the morning)"),
            db.noteBytes(1) + '\0');
  // Sam has no SEX: his chain goes by the wife's links, through records
  // that hold his partner as husband.
  EXPECT_EQ('U', db.person(2).sex);
  uint16_t m = db.person(2).firstMarriage;
  EXPECT_EQ(3, db.marriage(m).husband);
  EXPECT_EQ("76200200", hexOf(db.marriage(m).marriageDate));  // 1890
  m = db.marriage(m).wifeNextMarriage;
  ASSERT_NE(0, m);
  EXPECT_EQ(0, db.marriage(m).husband);
  EXPECT_EQ(2, db.marriage(m).wife);
  EXPECT_EQ(0, db.marriage(m).wifeNextMarriage);
  EXPECT_EQ(2, db.marriage(db.person(3).firstMarriage).husband);
}

// xrefs.txt is in RIN order also when the file lists persons in another.
TEST(ImportProgram, XrefsInRinOrder) {
  TempDir out;
  const RunResult r =
      runImport(out.path() + "/db",
                std::string(kHead) +
                    "0 @I3@ INDI\n1 NAME C /Z/\n0 @I1@ INDI\n"
                    "1 NAME A /Z/\n1 BIRT\n2 DATE 1850\n2 PLAC , , Norland\n"
                    "0 @I2@ INDI\n1 NAME B /Z/\n0 TRLR\n");
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ("1\t@I1@\tA Z  b. 1850 Norland\n2\t@I2@\tB Z\n3\t@I3@\tC Z\n",
            out.read("db/xrefs.txt"));
}

// A piece cut to fit keeps its whole text in the notes, also when it comes
// from a piece line that NAME does not repeat.
TEST(ImportProgram, CutPiecesOfPieceLinesReachTheNotes) {
  TempDir out;
  const RunResult r =
      runImport(out.path() + "/db",
                std::string(kHead) +
                    "0 @I1@ INDI\n1 NAME George /Washington/\n"
                    "2 NSFX [FIRST U.S. PRESIDENT]\n"
                    "0 @I2@ INDI\n1 NAME Edmund /Beaufort/\n2 GIVN Edmund\n"
                    "2 SURN Beaufort-Plantagenet-Lancaster\n0 TRLR\n");
  ASSERT_EQ(0, r.status) << r.err;
  const DatabaseView db(out.path() + "/db");
  EXPECT_EQ("George /Washington/ [FIRST U.S. PRESI", db.name(1));
  EXPECT_EQ(
      std::string("\x01") + "Name: George Washington [FIRST U.S. PRESIDENT]",
      db.noteBytes(1));
  EXPECT_EQ(std::string("\x01") + "Name: Edmund Beaufort-Plantagenet-Lancaster",
            db.noteBytes(2));
}

// Damaged input: refused with the line, or written with the losses named.
TEST(ImportProgram, BadInput) {
  struct Case {
    const char* name;
    std::string gedcom;
    int status;
    const char* message;  // in standard error
  };
  const std::string head = kHead;
  const Case cases[] = {
      {"not GEDCOM", "hello world\nthis is text\n", 1, "line 1"},
      {"empty", "", 1, "empty"},
      {"no person", head + "0 TRLR\n", 1, "no person"},
      {"cut", head + "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BI", 0, "cut"},
      {"level jump", head + "0 @I1@ INDI\n3 NAME Ann /Lee/\n0 TRLR\n", 0,
       "level jump"},
      {"dangling", head + "0 @I1@ INDI\n1 FAMC @F7@\n0 TRLR\n", 0,
       "line 6 @I1@: FAMC @F7@: no such family"},
      {"duplicate xref",
       head + "0 @I1@ INDI\n1 NAME A //\n0 @I1@ INDI\n1 NAME B //\n0 TRLR\n", 0,
       "duplicate xref"},
      {"own ancestor",
       head + "0 @I1@ INDI\n1 FAMC @F1@\n0 @I2@ INDI\n1 FAMC @F2@\n"
              "0 @F1@ FAM\n1 HUSB @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n0 TRLR\n",
       0, "own ancestor"},
      {"listed twice",
       head + "0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n"
              "1 WIFE @I1@\n1 CHIL @I2@\n1 CHIL @I2@\n0 TRLR\n",
       0, "person listed twice: 2"},
      {"control bytes", head + "0 @I1@ INDI\n1 NAME A\x1b[1m /B/\n0 TRLR\n", 0,
       "control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir out;
    const std::string dir = out.path() + "/db";
    const RunResult r = runImport(dir, c.gedcom);
    EXPECT_EQ(c.status, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    // Written as a whole, or not at all: no directory, no work files.
    if (c.status != 0) {
      EXPECT_FALSE(out.exists("db"));
      continue;
    }
    EXPECT_EQ(7u, testing_support::filesIn(dir).size());
    const DatabaseView db(dir);
    for (uint16_t rin = 1; rin <= db.personCount(); ++rin) {
      for (char ch : db.name(rin)) {
        EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
      }
    }
  }
}

TEST(ImportProgram, KeepsAnExistingDatabase) {
  TempDir out;
  const std::string dir = out.path() + "/db";
  const std::string gedcom = std::string(kHead) + kFamily;
  ASSERT_EQ(0, runImport(dir, gedcom).status);
  const auto before = testing_support::filesIn(dir);
  const std::string other =
      std::string(kHead) + "0 @I1@ INDI\n1 NAME X /Y/\n0 TRLR\n";
  RunResult r = runImport(dir, other);
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("--replace"));
  EXPECT_EQ(before, testing_support::filesIn(dir));
  // A refused input with --replace leaves it too.
  r = runImport(dir, "not gedcom\n", {"--replace"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(before, testing_support::filesIn(dir));
  r = runImport(dir, other, {"--replace"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("X /Y/", DatabaseView(dir).name(1));
  EXPECT_EQ(7u, testing_support::filesIn(dir).size());
}

// More persons than a PAF database holds: refused with the limit and the
// ways out, one of which then works on the same file; an ancestry as large
// is refused as such.
TEST(ImportProgram, TooManyPersons) {
  std::string gedcom = kHead;
  const unsigned count = 65536;
  for (unsigned p = 1; p <= count; ++p) {
    gedcom += "0 @I" + std::to_string(p) + "@ INDI\n1 NAME P /S" +
              std::to_string(p % 100) + "/\n";
    if (2 * p + 1 <= count) gedcom += "1 FAMC @F" + std::to_string(p) + "@\n";
  }
  for (unsigned f = 1; 2 * f + 1 <= count; ++f) {
    gedcom += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" +
              std::to_string(2 * f) + "@\n1 WIFE @I" +
              std::to_string(2 * f + 1) + "@\n";
  }
  // Person 1 and their 65,534 ancestors, married to the last person.
  gedcom += "0 @F99999@ FAM\n1 HUSB @I1@\n1 WIFE @I65536@\n0 TRLR\n";
  TempDir out;
  RunResult r = runImport(out.path() + "/db", gedcom);
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("65535"));
  EXPECT_NE(std::string::npos, r.err.find("pedigree-pdf --person XREF"));
  EXPECT_NE(std::string::npos, r.err.find("paf-import --ancestors-of XREF"));
  // The ancestry of person 1 and their wife is the whole file: refused as
  // an ancestry.
  r = runImport(out.path() + "/db", gedcom, {"--ancestors-of", "@I1@"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos,
            r.err.find("the ancestry of @I1@ holds 65536 persons, more than "
                       "the 65535 a PAF database holds"))
      << r.err;
  r = runImport(out.path() + "/db", gedcom, {"--ancestors-of", "@I2@"});
  ASSERT_EQ(0, r.status) << r.err;
  // 2 and 15 generations of ancestors (32767 persons), and 2's wife 3.
  EXPECT_NE(std::string::npos, r.err.find("wrote 32768 persons")) << r.err;
}

}  // namespace
}  // namespace gedcom_import

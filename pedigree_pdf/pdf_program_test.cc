// Runs the built pedigree-pdf beside the chain it replaces (paf-import,
// pedigree, pedigree-render --index) and reads both PDFs back: with
// --style printer the two are the same document.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "render/pdf_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/stopped_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;
using testing_support::builtProgram;
using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;

// An OUTPUT that is already a PDF, which a run may replace.
constexpr char kOldPdf[] = "%PDF-1.4 old";

// Every name below a folder (files and folders), for before-and-after.
std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : stdfs::recursive_directory_iterator(folder, ec)) {
    names.push_back(entry.path().lexically_relative(folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class PdfProgramTest : public ::testing::Test {
 protected:
  PdfProgramTest() {
    ::mkdir(tmp_.c_str(), 0700);
    ::mkdir(here_.c_str(), 0700);
  }

  RunResult run(const std::string& program, std::vector<std::string> args,
                const std::string& where = "") {
    return testing_support::runProgramIn(
        where.empty() ? here_ : where, builtProgram(program),
        RunSpec{std::move(args),
                {},
                {{"TMPDIR", tmp_}, {"TMP", tmp_}},
                {},
                {},
                120});
  }

  RunResult pdf(std::vector<std::string> args) {
    return run("pedigree_pdf/pedigree-pdf", std::move(args));
  }

  // A sample database in `name` below the working folder.
  std::string sample(const std::string& name,
                     std::vector<std::string> args = {}) {
    args.push_back(name);
    EXPECT_EQ(0, run("tools/paf-sample", args).status);
    return here_ + "/" + name;
  }

  // The document of the chain: pedigree in a copy of the database, then the
  // renderer with the index.
  std::string chain(const std::string& database, int rin, int spouse) {
    const std::string copy = dir_.file("chain");
    stdfs::remove_all(copy);
    stdfs::copy(database, copy);
    RunResult charts =
        run("run/pedigree",
            {"-r", std::to_string(rin), "-s", std::to_string(spouse)}, copy);
    EXPECT_EQ(0, charts.status) << charts.err;
    RunResult drawn =
        run("render/pedigree-render",
            {"--index", "pedigree.ndx", "pedigree.rpt", "chain.pdf"}, copy);
    EXPECT_EQ(0, drawn.status) << drawn.err;
    return copy + "/chain.pdf";
  }

  void expectSameDocument(const std::string& expected,
                          const std::string& actual) {
    const render_test::PdfContents a = render_test::readPdf(expected);
    const render_test::PdfContents b = render_test::readPdf(actual);
    ASSERT_GT(a.pages, 0);
    EXPECT_EQ(a.pages, b.pages);
    ASSERT_EQ(a.words.size(), b.words.size());
    for (size_t i = 0; i < a.words.size(); ++i) {
      ASSERT_EQ(a.words[i].text, b.words[i].text) << "word " << i;
      ASSERT_EQ(a.words[i].page, b.words[i].page) << "word " << i;
    }
    ASSERT_EQ(a.links.size(), b.links.size());
    for (size_t i = 0; i < a.links.size(); ++i) {
      EXPECT_EQ(a.links[i].page, b.links[i].page);
      EXPECT_EQ(a.links[i].target, b.links[i].target);
      EXPECT_DOUBLE_EQ(a.links[i].x0, b.links[i].x0);
      EXPECT_DOUBLE_EQ(a.links[i].y0, b.links[i].y0);
    }
    ASSERT_EQ(a.outline.size(), b.outline.size());
    for (size_t i = 0; i < a.outline.size(); ++i) {
      EXPECT_EQ(a.outline[i].title, b.outline[i].title);
      EXPECT_EQ(a.outline[i].page, b.outline[i].page);
    }
  }

  TempDir dir_;
  std::string tmp_ = dir_.file("tmp");
  std::string here_ = dir_.file("here");
};

TEST_F(PdfProgramTest, GivesTheDocumentOfTheChain) {
  SKIP_WITHOUT_TOOLS();
  const std::string database = sample("sample");
  // RIN 1's first marriage is with RIN 3; RIN 2 is the later wife.
  const std::string expected = chain(database, 1, 3);
  const auto before = listing(database);

  RunResult folder = pdf({"--style", "printer", "sample", "folder.pdf"});
  ASSERT_EQ(0, folder.status) << folder.err;
  expectSameDocument(expected, here_ + "/folder.pdf");
  EXPECT_EQ(before, listing(database));  // a PAF folder is only read

  ASSERT_EQ(0,
            run("gedcom_export/paf-export", {"sample", "sample.ged"}).status);
  RunResult gedcom = pdf({"--style", "printer", "--person", "lukas brenner",
                          "sample.ged", "g.pdf"});
  ASSERT_EQ(0, gedcom.status) << gedcom.err;
  expectSameDocument(expected, here_ + "/g.pdf");
  EXPECT_NE(std::string::npos,
            gedcom.err.find("the charts of Lukas Emil Brenner (@I1@) with "
                            "Nora Falk (@I3@)"))
      << gedcom.err;

  // The same file gzipped, under a name that does not say so, drawn over a
  // file that is no PDF when --force says so.
  {
    const std::string text = testing_support::readFile(here_ + "/sample.ged");
    gzFile out = gzopen((here_ + "/packed").c_str(), "wb");
    ASSERT_NE(nullptr, out);
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    ASSERT_EQ(Z_OK, gzclose(out));
  }
  testing_support::writeFile(here_ + "/notes.txt", "notes");
  RunResult packed =
      pdf({"--style", "printer", "--force", "--person", "lukas brenner",
           "packed", "notes.txt"});
  ASSERT_EQ(0, packed.status) << packed.err;
  expectSameDocument(expected, here_ + "/notes.txt");

  const std::string withSecondWife = chain(database, 1, 2);
  const RunResult second = pdf({"--style", "printer", "--spouse", "@I2@",
                                "sample", "second.pdf"});
  ASSERT_EQ(0, second.status);
  EXPECT_EQ(std::string::npos, second.err.find("warning")) << second.err;
  expectSameDocument(withSecondWife, here_ + "/second.pdf");
}

TEST_F(PdfProgramTest, GivesTheDocumentOfTheChainForALargerFamily) {
  SKIP_WITHOUT_TOOLS();
  const std::string database = sample("family", {"--generations", "10"});
  const std::string expected = chain(database, 1, 0);
  ASSERT_EQ(0,
            run("gedcom_export/paf-export", {"family", "family.ged"}).status);
  RunResult made =
      pdf({"--style", "printer", "--quiet", "--spouse", "none",
           "family.ged", "family.pdf"});
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_EQ("", made.err);
  expectSameDocument(expected, here_ + "/family.pdf");
}

TEST_F(PdfProgramTest, KeepsTheDatabaseAndThePrinterFiles) {
  const std::string database = sample("sample");
  chain(database, 1, 3);
  ASSERT_EQ(0,
            run("gedcom_export/paf-export", {"sample", "sample.ged"}).status);
  RunResult kept = pdf({"--quiet", "--keep", "kept", "sample.ged", "k.pdf"});
  ASSERT_EQ(0, kept.status) << kept.err;
  const auto files = testing_support::filesIn(here_ + "/kept");
  for (const char* name :
       {"name2.dat", "indiv2.dat", "marr2.dat", "notes2.dat", "namadd2.dat",
        "xrefs.txt", "import-report.txt", "pedigree.rpt", "pedigree.ndx"}) {
    EXPECT_EQ(1u, files.count(name)) << name;
  }
  // The printer files are the chain's, byte for byte.
  EXPECT_EQ(testing_support::readFile(dir_.file("chain/pedigree.rpt")),
            files.at("pedigree.rpt"));
  EXPECT_EQ(testing_support::readFile(dir_.file("chain/pedigree.ndx")),
            files.at("pedigree.ndx"));
}

// A file of more persons than a PAF database holds: 70,000 in heap order
// (the parents of p are 2p and 2p + 1), person p born in 1000 + p / 10.
// The charts of one person are those of paf-import --ancestors-of and the
// charts of that folder, byte for byte.
TEST_F(PdfProgramTest, ALargeFileIsChartedFromOnePersonsAncestry) {
  std::string gedcom = "0 HEAD\n1 CHAR UTF-8\n";
  const unsigned count = 70000;
  for (unsigned p = 1; p <= count; ++p) {
    const std::string n = std::to_string(p);
    gedcom += "0 @I" + n + "@ INDI\n1 NAME G" + n + " /S" +
              std::to_string(p % 97) + "/\n1 SEX " + (p % 2 ? "F" : "M") +
              "\n1 BIRT\n2 DATE " + std::to_string(1000 + p / 10) +
              "\n1 OCCU Farmer\n";
    if (2 * p + 1 <= count) gedcom += "1 FAMC @F" + n + "@\n";
  }
  for (unsigned f = 1; 2 * f + 1 <= count; ++f) {
    gedcom += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" +
              std::to_string(2 * f) + "@\n1 WIFE @I" +
              std::to_string(2 * f + 1) + "@\n1 CHIL @I" + std::to_string(f) +
              "@\n1 MARR\n2 DATE 1700\n";
  }
  testing_support::writeFile(here_ + "/big.ged", gedcom + "0 TRLR\n");

  RunResult made =
      pdf({"--person", "@I1000@", "--keep", "kept", "big.ged", "big.pdf"});
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_NE(std::string::npos, made.err.find("big.ged: 70000 persons\n"));
  EXPECT_NE(std::string::npos,
            made.err.find("the ancestry of @I1000@ (RINs of its own"));
  ASSERT_EQ(0, run("gedcom_import/paf-import",
                   {"--ancestors-of", "@I1000@", "big.ged", "db"})
                   .status);
  ASSERT_EQ(
      0,
      pdf({"--person", "@I1000@", "--keep", "kept-db", "db", "db.pdf"}).status);
  for (const char* name : {"pedigree.rpt", "pedigree.ndx", "xrefs.txt"}) {
    SCOPED_TRACE(name);
    const std::string kept = testing_support::readFile(here_ + "/kept/" + name);
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(testing_support::readFile(here_ + "/kept-db/" + name), kept);
  }

  // By name and year; words that name several, or nobody, are refused.
  RunResult byName = pdf({"--person", "g1000 s30 1100", "big.ged", "n.pdf"});
  EXPECT_EQ(0, byName.status) << byName.err;
  EXPECT_NE(std::string::npos,
            byName.err.find("the charts of G1000 S30 (@I1000@)"));
  RunResult several = pdf({"--person", "g100 1100", "big.ged", "s.pdf"});
  EXPECT_EQ(1, several.status);
  EXPECT_NE(std::string::npos,
            several.err.find("10 persons match \"g100 1100\""));
  EXPECT_NE(std::string::npos,
            several.err.find("  @I1000@  G1000 S30  b. 1100\n"));
  RunResult none = pdf({"big.ged", "none.pdf"});
  EXPECT_EQ(1, none.status);
  EXPECT_EQ(
      "pedigree-pdf: big.ged holds 70000 persons, more than one PAF "
      "database holds: give --person WHO (--find WORDS lists them)\n",
      none.err);
  // The finder lists cross-references and listings; there are no RINs.
  RunResult found = pdf({"--find", "g1000 1100", "big.ged"});
  EXPECT_EQ(0, found.status) << found.err;
  EXPECT_EQ("@I1000@\tG1000 S30  b. 1100\n", found.out);
  // A misspelling is answered with the nearest names, and fails.
  RunResult near = pdf({"--find", "g1000 sx30 1100", "big.ged"});
  EXPECT_EQ(1, near.status);
  EXPECT_EQ("", near.out);
  EXPECT_EQ(
      "pedigree-pdf: No person matches \"g1000 sx30 1100\". Did you mean "
      "G1000 S30 (@I1000@)?\n",
      near.err);
  RunResult refused = pdf({"--person", "g1000 sx30 1100", "big.ged", "r.pdf"});
  EXPECT_EQ(1, refused.status);
  EXPECT_NE(std::string::npos,
            refused.err.find("Did you mean G1000 S30 (@I1000@)?"))
      << refused.err;
}

TEST_F(PdfProgramTest, FindsPersonsBestFirst) {
  sample("sample");
  RunResult found = pdf({"--find", "BRENNER isaak", "sample"});
  EXPECT_EQ(0, found.status) << found.err;
  EXPECT_EQ(
      "18\t@I18@\tIsaak Ludwig Brenner  b. 1863 Aldmoor, Westfold, Norland  "
      "d. ABT 1914\n"
      "50\t@I50@\tIsaak Brenner  b. 18 May 1802 St. Odo, Marsh, Sudmark, "
      "Union  d. 8 Mar 1883\n",
      found.out);
  RunResult none = pdf({"--find", "nobody", "sample"});
  EXPECT_EQ(1, none.status);
  EXPECT_EQ("", none.out);
  RunResult near = pdf({"--find", "isak brener", "sample"});
  EXPECT_EQ(1, near.status);
  EXPECT_EQ("", near.out);
  EXPECT_NE(std::string::npos,
            near.err.find("pedigree-pdf: No person matches \"isak brener\". "
                          "Did you mean Isaak Ludwig Brenner (@I18@)"))
      << near.err;
}

// The cross-references of a GEDCOM file stay the user's through a PAF
// folder that paf-import wrote: RIN 1 of the folder is @I88370@, and @I26@
// (RIN 26 in no database here) names nobody.
TEST_F(PdfProgramTest, APafFolderKeepsTheFilesCrossReferences) {
  testing_support::writeFile(
      here_ + "/big.ged",
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I26@ INDI\n1 NAME Other /Person/\n"
      "0 @I88370@ INDI\n1 NAME Anna /Berg/\n1 SEX F\n1 FAMC @F1@\n"
      "0 @I5@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I5@\n1 CHIL @I88370@\n0 TRLR\n");
  RunResult imported = run("gedcom_import/paf-import",
                           {"--ancestors-of", "@I88370@", "big.ged", "db"});
  ASSERT_EQ(0, imported.status) << imported.err;
  RunResult made = pdf({"--person", "@I88370@", "db", "out.pdf"});
  EXPECT_EQ(0, made.status) << made.err;
  EXPECT_NE(std::string::npos,
            made.err.find("the charts of Anna Berg (@I88370@)"))
      << made.err;
  RunResult other = pdf({"--person", "@I26@", "db", "other.pdf"});
  EXPECT_EQ(1, other.status);
  EXPECT_NE(std::string::npos, other.err.find("No person matches \"@I26@\""));
  RunResult found = pdf({"--find", "berg", "db"});
  EXPECT_EQ("1\t@I88370@\tAnna Berg\n2\t@I5@\tKarl Berg\n", found.out);
}

TEST_F(PdfProgramTest, RefusesClearlyAndLeavesNothing) {
  sample("sample");
  ::mkdir((here_ + "/empty").c_str(), 0700);
  ::mkdir((here_ + "/out.pdf.d").c_str(), 0700);
  testing_support::writeFile(here_ + "/notes.txt", "0 HEAD\n");
  testing_support::writeFile(here_ + "/old.pdf", kOldPdf);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"missing.ged", "old.pdf"}, 1, "missing.ged: no such file or folder"},
      {{"empty", "old.pdf"}, 1, "empty holds no PAF database (name2.dat"},
      {{"notes.txt", "old.pdf"}, 1, "pedigree-pdf: notes.txt: "},
      {{"--person", "nobody", "sample", "old.pdf"},
       1,
       "No person matches \"nobody\""},
      {{"--person", "brenner", "sample", "old.pdf"},
       1,
       "14 persons match \"brenner\":\n  @I1@  RIN 1  Lukas Emil Brenner"},
      {{"--person", "isak brener", "sample", "old.pdf"},
       1,
       "No person matches \"isak brener\". Did you mean Isaak Ludwig "
       "Brenner (@I18@)"},
      {{"--spouse", "@X9@", "sample", "old.pdf"},
       1,
       "No person matches \"@X9@\""},
      {{"sample", "out.pdf.d"}, 1, "out.pdf.d is a folder"},
      // INPUT and OUTPUT swapped: the family file stays as it is.
      {{"sample", "notes.txt"}, 1,
       "notes.txt exists and is not a PDF (it looks like a GEDCOM file); "
       "give --force to replace it"},
      {{"sample", "nowhere/out.pdf"}, 1, "no folder nowhere"},
      {{"sample/name2.dat", "sample/name2.dat"}, 1, "is the input file"},
      {{"sample"}, 2, "give INPUT and OUTPUT.pdf"},
      {{"--printer", "laser", "sample", "old.pdf"},
       2,
       "--printer takes epson or hp"},
      {{"--generations", "0", "sample", "old.pdf"}, 2, "--generations takes"},
      {{"--colour", "sample", "old.pdf"}, 2, "unknown option --colour"},
      {{"--living", "hidden", "sample", "old.pdf"},
       2,
       "--living takes full, names or private, not 'hidden'"},
      {{"--living", "names", "--show-restricted", "sample", "old.pdf"},
       2,
       "--show-restricted goes with --living full"},
  };
  const auto before = listing(here_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    RunResult refused = pdf(c.args);
    EXPECT_EQ(c.status, refused.status);
    EXPECT_NE(std::string::npos, refused.err.find(c.message)) << refused.err;
    EXPECT_EQ(before, listing(here_));
    EXPECT_EQ(kOldPdf, testing_support::readFile(here_ + "/old.pdf"));
    EXPECT_TRUE(listing(tmp_).empty());
  }
}

// True when some entry of `folder` has a name that begins with `prefix` and
// holds `inside` (nothing: the entry itself is enough).
bool entryWith(const std::string& folder, const std::string& prefix,
               const std::string& inside = "") {
  std::error_code ec;
  for (const auto& entry : stdfs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    if (inside.empty() || stdfs::exists(entry.path() / inside, ec)) return true;
  }
  return false;
}

// Stopped while it reads, makes the charts and draws them (the renderer's
// own work name beside the command's), and while --find reads: each time
// the stop's status, the older OUTPUT whole and nothing else left.
TEST_F(PdfProgramTest, AStopAtAnyMomentLeavesTheOldOutputAndNothingElse) {
  sample("family", {"--generations", "12"});
  ASSERT_EQ(0,
            run("gedcom_export/paf-export", {"family", "family.ged"}).status);
  testing_support::writeFile(here_ + "/out.pdf", kOldPdf);
  const auto before = listing(here_);
  const std::vector<std::string> make = {"family.ged", "out.pdf"};
  struct Case {
    const char* moment;
    std::vector<std::string> args;
    std::function<bool()> reached;
    int signal;
  };
  const Case cases[] = {
      {"reading", make, [&] { return !listing(tmp_).empty(); }, SIGTERM},
      {"charting", make,
       [&] {
         return entryWith(tmp_, "pedigree-pdf-", "database/pedigree.rpt");
       },
       SIGINT},
      {"typesetting", make,
       [&] {
         // out.pdf.XXXXXX, the output's work file, takes the pages as they
         // are drawn.
         for (const auto& e : stdfs::directory_iterator(here_)) {
           const std::string n = e.path().filename().string();
           std::error_code ec;
           if (n.rfind("out.pdf.", 0) == 0 && stdfs::file_size(e, ec) > 0 &&
               !ec) {
             return true;
           }
         }
         return false;
       },
       SIGTERM},
      {"drawing",
       {"--style", "printer", "family.ged", "out.pdf"},
       [&] {
         // out.pdf.XXXXXX.YYYYYY: the renderer writes its own work file.
         return entryWith(here_, "out.pdf.") &&
                std::count_if(stdfs::directory_iterator(here_),
                              stdfs::directory_iterator(), [](const auto& e) {
                                const std::string n =
                                    e.path().filename().string();
                                return n.rfind("out.pdf.", 0) == 0 &&
                                       n.find('.', 8) != std::string::npos;
                              }) > 0;
       },
       SIGHUP},
      {"finding",
       {"--find", "brenner", "family.ged"},
       [&] { return !listing(tmp_).empty(); },
       SIGTERM},
  };
  const std::string program = builtProgram("pedigree_pdf/pedigree-pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const testing_support::StoppedRun stopped = testing_support::stopWhen(
        here_, program, c.args, {{"TMPDIR", tmp_}}, c.reached, c.signal);
    ASSERT_TRUE(stopped.reached);
    EXPECT_EQ(128 + c.signal, stopped.status);
    EXPECT_EQ("", stopped.out);
    EXPECT_EQ(kOldPdf, testing_support::readFile(here_ + "/out.pdf"));
    EXPECT_EQ(before, listing(here_));
    EXPECT_TRUE(listing(tmp_).empty());
  }
}

// A command killed outright leaves its work folder; the next start of the
// command removes it, and keeps the folder of one that still runs.
TEST_F(PdfProgramTest, TheNextStartRemovesTheFolderOfAKilledOne) {
  sample("family", {"--generations", "12"});
  const testing_support::StoppedRun killed = testing_support::stopWhen(
      here_, builtProgram("pedigree_pdf/pedigree-pdf"), {"family", "out.pdf"},
      {{"TMPDIR", tmp_}},
      [&] { return entryWith(tmp_, "pedigree-pdf-", "database/pedigree.rpt"); },
      SIGKILL);
  ASSERT_TRUE(killed.reached);
  ASSERT_FALSE(listing(tmp_).empty());
  // One that runs: this test's own process id.
  const std::string live =
      tmp_ + "/pedigree-pdf-" + std::to_string(::getpid()) + "-abcDEF";
  ::mkdir(live.c_str(), 0700);
  EXPECT_EQ(1, pdf({"--find", "nobody", "family"}).status);  // none found
  std::error_code ec;
  std::vector<std::string> left;
  for (const auto& entry : stdfs::directory_iterator(tmp_, ec)) {
    left.push_back(entry.path().string());
  }
  EXPECT_EQ(std::vector<std::string>{live}, left);
}

}  // namespace

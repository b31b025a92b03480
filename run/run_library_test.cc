// The run as a call: folders given as paths, the charts and problems heard
// as data, and two runs side by side in one process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "paf/paf_writer.h"
#include "platform/fatal.h"
#include "run/run_driver.h"
#include "tests/support/family.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_run.h"

namespace run {
namespace {

using testing_support::completeAncestry;
using testing_support::Family;
using testing_support::TempDir;

class Recorder : public RunListener {
 public:
  void chartMade(const chart::ChartRecord& chart) override {
    charts.push_back(chart);
  }
  void problem(const paf::Problem& problem) override {
    problems.push_back(problem);
  }
  void indexPage(const chart::ByteRange& page) override {
    indexPages.push_back(page);
  }
  void indexLine(const IndexLineRecord& line) override {
    indexLines.push_back(line);
  }
  std::vector<chart::ChartRecord> charts;
  std::vector<paf::Problem> problems;
  std::vector<chart::ByteRange> indexPages;
  std::vector<IndexLineRecord> indexLines;
};

struct Made {
  RunOutcome outcome;
  std::string out;
  std::string err;
  Recorder heard;
};

Made makeRun(const RunFolders& folders, chart::RunSettings settings = {}) {
  std::tm today{};
  today.tm_mday = 21;
  today.tm_mon = 11;
  today.tm_year = 124;
  auto console = platform::Console::capturing();
  Made made;
  made.outcome = runCharts(settings, folders, made.heard,
                           RunEnvironment{console, [today] { return today; }});
  made.out = console.capturedOut();
  made.err = console.capturedErr();
  return made;
}

std::string bytesOf(const std::string& report, const chart::ByteRange& r) {
  return report.substr(r.begin, r.end - r.begin);
}

// The text that `span` names on a chart page as the run wrote it: the page's
// lines after its first control byte, each ended by CR LF.
std::string textAt(const std::string& page, const chart::PageSpan& span) {
  size_t at = 1;
  for (int line = 0; line < span.line; ++line) at = page.find("\r\n", at) + 2;
  const std::string line = page.substr(at, page.find("\r\n", at) - at);
  return line.substr(span.column, span.length);
}

// Person 6's parents are 8 and 13: person 8 stands at positions 8 and 12 of
// chart 1, and chart 6 (the continuation of position 12) starts from him
// again, with his father already on chart 2.
Family twiceShownAncestor() {
  Family family = completeAncestry(5);
  family.builder.setParents(6, family.builder.marry(8, 13));
  family.builder.individual(16).firstNote = family.builder.addNoteText("Mill");
  std::string longNotes;
  for (int n = 0; n < 70; ++n) longNotes += "line " + std::to_string(n) + "\n";
  family.builder.individual(1).firstNote =
      family.builder.addNoteText(longNotes);
  return family;
}

TEST(RunLibrary, ChartRecordsTellWhatThePagesHold) {
  Family family = twiceShownAncestor();
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  chart::RunSettings settings;
  settings.startSpouseRin = family.spouseRin;
  Made made = makeRun({dir.path(), dir.path(), dir.path()}, settings);
  ASSERT_EQ(0, made.outcome.status) << made.err;
  const std::string report = dir.read("pedigree.rpt");
  const auto& charts = made.heard.charts;
  ASSERT_EQ(static_cast<size_t>(made.outcome.charts), charts.size());
  ASSERT_EQ(9u, charts.size());

  // The pages and notes pages of the records cover the report end to end,
  // each where its own text stands.
  uint64_t at = 0;
  for (const auto& c : charts) {
    SCOPED_TRACE(c.chartNo);
    EXPECT_EQ(at, c.page.begin);
    const std::string page = bytesOf(report, c.page);
    EXPECT_EQ('\x0f', page.front());
    EXPECT_EQ("\x12\x0c", page.substr(page.size() - 2));
    EXPECT_NE(std::string::npos,
              page.find("Chart no. " + std::to_string(c.chartNo)));
    at = c.page.end;
    for (size_t n = 0; n < c.notesPages.size(); ++n) {
      EXPECT_EQ(at, c.notesPages[n].begin);
      const std::string notes = bytesOf(report, c.notesPages[n]);
      EXPECT_EQ(std::string(34, ' ') + "Page " + std::to_string(n + 1) +
                    " of notes for chart no. " + std::to_string(c.chartNo),
                notes.substr(0, notes.find('\r')));
      EXPECT_EQ('\x0c', notes.back());
      at = c.notesPages[n].end;
    }
  }
  EXPECT_EQ(report.size(), at);

  const chart::ChartRecord& first = charts[0];
  EXPECT_EQ(1, first.chartNo);
  EXPECT_EQ(family.spouseRin, first.spouseRin);
  EXPECT_FALSE(first.hasRootLine);
  EXPECT_EQ(2u, first.notesPages.size());
  EXPECT_EQ(8, first.positions[11].rin);  // the father of position 6
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    const chart::PositionRecord& p = first.positions[k - 1];
    EXPECT_TRUE(p.inFull);
    EXPECT_FALSE(p.crossReference);
    EXPECT_EQ(k >= 8, p.continued);
    if (k >= 8) {
      EXPECT_EQ(k - 6, p.continuationChart);
    }
    EXPECT_EQ(k >= 8, p.continuationQueued);
    // The spans name the text that stands for each on the page.
    const std::string page = bytesOf(report, first.page);
    const std::string name = textAt(page, p.name);
    EXPECT_TRUE(name.ends_with("-" + std::to_string(p.rin))) << name;
    EXPECT_NE(' ', name.front());
    if (k >= 8) {
      EXPECT_EQ(std::to_string(p.continuationChart),
                textAt(page, p.continuation));
    }
  }
  EXPECT_TRUE(textAt(bytesOf(report, first.page), first.spouseName)
                  .ends_with("-" + std::to_string(family.spouseRin)));

  // Chart 2 starts from person 8, last placed at position 12 of chart 1.
  EXPECT_TRUE(charts[1].hasRootLine);
  EXPECT_EQ(1, charts[1].rootChart);
  EXPECT_EQ(12, charts[1].rootPosition);
  // Chart 6 starts from him again, now last placed as person 1 of chart 2;
  // his parents stand there too and are only referred to.
  const chart::ChartRecord& sixth = charts[5];
  EXPECT_EQ(6, sixth.chartNo);
  EXPECT_EQ(5, sixth.generation);
  EXPECT_EQ(8, sixth.rootRin);
  EXPECT_EQ(13, sixth.spouseRin);
  EXPECT_TRUE(sixth.hasRootLine);
  EXPECT_EQ(2, sixth.rootChart);
  EXPECT_EQ(1, sixth.rootPosition);
  EXPECT_NE(std::string::npos,
            bytesOf(report, sixth.page)
                .find("Number 1 on this chart is the same as no. 1  on chart "
                      "no. 2"));
  const chart::PositionRecord& father = sixth.positions[1];
  EXPECT_EQ(16, father.rin);
  EXPECT_FALSE(father.inFull);
  EXPECT_TRUE(father.crossReference);
  EXPECT_EQ(2, father.refChart);
  EXPECT_EQ(2, father.refPosition);
  EXPECT_EQ(0, sixth.positions[3].rin);  // nobody
  EXPECT_NE(std::string::npos,
            bytesOf(report, sixth.page).find("as no. 2 on chart no. 2"));
  const std::string sixthPage = bytesOf(report, sixth.page);
  EXPECT_EQ("Number 1 on this chart is the same as no. 1  on chart no. 2",
            textAt(sixthPage, sixth.rootLine));
  EXPECT_EQ("This person is the same person",
            textAt(sixthPage, father.reference[0]));
  EXPECT_EQ("as no. 2 on chart no. 2", textAt(sixthPage, father.reference[1]));
  EXPECT_EQ(0, sixth.positions[3].name.length);
}

// Every name line of the index is heard with its person, chart and bytes;
// the pages cover the index end to end.
TEST(RunLibrary, IndexLinesAreHeardAsData) {
  Family family = completeAncestry(7);  // 127 persons: three index pages
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  Made made = makeRun({dir.path(), dir.path(), dir.path()});
  ASSERT_EQ(0, made.outcome.status) << made.err;
  const std::string index = dir.read("pedigree.ndx");
  const auto& pages = made.heard.indexPages;
  ASSERT_EQ(3u, pages.size());
  uint64_t at = 0;
  for (const chart::ByteRange& page : pages) {
    EXPECT_EQ(at, page.begin);
    EXPECT_EQ('\x0c', index[page.end - 1]);
    at = page.end;
  }
  EXPECT_EQ(index.size(), at);
  const auto& lines = made.heard.indexLines;
  // Each continuation chart's person 1 is listed there too.
  ASSERT_EQ(127u + made.heard.charts.size() - 1, lines.size());
  std::vector<bool> seen(128, false);
  for (const IndexLineRecord& line : lines) {
    const std::string text = bytesOf(index, line.line);
    EXPECT_TRUE(text.ends_with("\r\n"));
    ASSERT_GE(line.page, 1);
    EXPECT_GE(line.line.begin, pages[line.page - 1].begin);
    EXPECT_LE(line.line.end, pages[line.page - 1].end);
    ASSERT_GT(line.rin, 0);
    ASSERT_LE(line.rin, 127);
    seen[line.rin] = true;
    EXPECT_GE(line.chart, 1);
    EXPECT_LE(line.chart, static_cast<int>(made.heard.charts.size()));
  }
  EXPECT_EQ(127, std::count(seen.begin() + 1, seen.end(), true));
}

TEST(RunLibrary, GenerationLimitNumbersButDoesNotQueue) {
  Family family = completeAncestry(5);
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  chart::RunSettings settings;
  settings.maxGenerations = 5;
  Made made = makeRun({dir.path(), dir.path(), dir.path()}, settings);
  ASSERT_EQ(1u, made.heard.charts.size());
  const chart::PositionRecord& p = made.heard.charts[0].positions[7];
  EXPECT_TRUE(p.continued);
  EXPECT_EQ(2, p.continuationChart);
  EXPECT_FALSE(p.continuationQueued);
}

TEST(RunLibrary, ProblemsAreHeardAsTheyArePrinted) {
  Family family = completeAncestry(2);
  // A note chain that comes back to its own record, and a parents' marriage
  // that marr2.dat does not hold.
  const uint16_t note = family.builder.addNoteText("Loop");
  family.builder.note(note).nextNote = note;
  family.builder.individual(2).firstNote = note;
  family.builder.individual(3).parentsMarriage = 900;
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  ASSERT_EQ(0, ::unlink(dir.file("namadd2.dat").c_str()));
  Made made = makeRun({dir.path(), dir.path(), dir.path()});
  ASSERT_EQ(0, made.outcome.status);

  const auto& problems = made.heard.problems;
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(static_cast<size_t>(made.outcome.problems), problems.size());
  EXPECT_EQ(paf::Problem::Kind::kCannotOpen, problems[0].kind);
  EXPECT_EQ("namadd2.dat", problems[0].file);
  EXPECT_EQ(ENOENT, problems[0].error);
  EXPECT_EQ("Cannot open namadd2.dat: No such file or directory",
            paf::describeProblem(problems[0]));
  bool readError = false, loop = false;
  for (const paf::Problem& p : problems) {
    SCOPED_TRACE(p.text);
    // Each text is what the console shows, on the stream of its kind.
    const bool onOut = p.kind == paf::Problem::Kind::kReadError;
    EXPECT_NE(std::string::npos, (onOut ? made.out : made.err).find(p.text));
    if (p.kind == paf::Problem::Kind::kReadError) {
      readError = true;
      EXPECT_EQ(900u, p.record);
      EXPECT_EQ("Error in read 900\n", p.text);
    }
    if (p.kind == paf::Problem::Kind::kNoteChainLoop) {
      loop = true;
      EXPECT_EQ(2u, p.rin);
      EXPECT_EQ(note, p.record);
      EXPECT_EQ(
          "Note chain of RIN 2 loops at record " + std::to_string(note) + "\n",
          p.text);
    }
  }
  EXPECT_TRUE(readError);
  EXPECT_TRUE(loop);
}

// Relative paths, each folder a different one: the files go where the
// folders say, the current folder is left alone, and the bytes are those
// of a run in one folder.
TEST(RunLibrary, FoldersMayBeRelativeAndApart) {
  Family family = completeAncestry(6);
  TempDir base, alone;
  namespace fs = std::filesystem;
  for (const char* sub : {"db", "work", "sort"})
    fs::create_directory(base.file(sub));
  ASSERT_TRUE(family.builder.write(base.file("db")));
  ASSERT_TRUE(family.builder.write(alone.path()));
  const std::string rel = fs::relative(base.path(), fs::current_path());
  const std::vector<std::string> before = [] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::current_path()))
      names.push_back(e.path().filename());
    return names;
  }();

  Made made = makeRun({rel + "/db", rel + "/work", rel + "/sort"});
  ASSERT_EQ(0, made.outcome.status) << made.err;
  testing_support::WholeRun single =
      testing_support::runWhole(alone.path(), {});
  auto work = testing_support::filesIn(base.file("work"));
  EXPECT_EQ(2u, work.size());  // the work files are gone, the results stay
  EXPECT_EQ(single.files["pedigree.rpt"], work["pedigree.rpt"]);
  EXPECT_EQ(single.files["pedigree.ndx"], work["pedigree.ndx"]);
  EXPECT_EQ(single.out, made.out);
  EXPECT_EQ(5u, testing_support::filesIn(base.file("db")).size());
  EXPECT_TRUE(testing_support::filesIn(base.file("sort")).empty());
  std::vector<std::string> after;
  for (const auto& e : fs::directory_iterator(fs::current_path()))
    after.push_back(e.path().filename());
  EXPECT_EQ(before, after);
}

TEST(RunLibrary, MissingSortFolderFallsBackToTheWorkFolder) {
  Family family = completeAncestry(3);
  TempDir dir;
  ASSERT_TRUE(family.builder.write(dir.path()));
  Made made = makeRun({dir.path(), dir.path(), dir.file("none")});
  ASSERT_EQ(0, made.outcome.status);
  EXPECT_EQ("Can't access tmp directory \"" + dir.file("none") +
                "\"\nTmp files normally go in c:\\tmp\n"
                "or as specified by TMP or TEMP environmental variables\n"
                "Defaulting to current directory\n",
            made.err);
  EXPECT_TRUE(dir.exists("pedigree.ndx"));
}

// Two runs at once on two folders give the bytes of one run alone.
TEST(RunLibrary, TwoRunsAtOnce) {
  Family family = completeAncestry(9);
  TempDir alone, one, two;
  for (const TempDir* d : {&alone, &one, &two})
    ASSERT_TRUE(family.builder.write(d->path()));
  Made single = makeRun({alone.path(), alone.path(), alone.path()});
  ASSERT_EQ(0, single.outcome.status);
  Made first, second;
  std::thread a([&] { first = makeRun({one.path(), one.path(), one.path()}); });
  std::thread b([&] {
    second = makeRun({two.path(), two.path(), two.path()});
  });
  a.join();
  b.join();
  for (const TempDir* d : {&one, &two}) {
    EXPECT_EQ(alone.read("pedigree.rpt"), d->read("pedigree.rpt"));
    EXPECT_EQ(alone.read("pedigree.ndx"), d->read("pedigree.ndx"));
  }
  for (const Made* m : {&first, &second}) {
    EXPECT_EQ(single.out, m->out);
    EXPECT_EQ(single.heard.charts.size(), m->heard.charts.size());
  }
}

}  // namespace
}  // namespace run

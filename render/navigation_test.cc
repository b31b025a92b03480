// A whole run rendered into one navigable PDF, read back with poppler and
// qpdf: links, destinations, the outline and the page selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paf/paf_writer.h"
#include "render/pdf_reader.h"
#include "tests/support/family.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_run.h"

namespace {

using render_test::OutlineEntry;
using render_test::PdfContents;
using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;

constexpr double kLetterPoints = 792;

// Five generations: chart 1 and the continuation charts 2 to 9; person 9
// is made a child of 16 and 17, so chart 3 shows them as cross references
// to chart 2. Person 1 has notes: chart 1 is followed by a notes page.
// Pages: chart 1, notes, charts 2 to 9; then one index page.
struct SmallRun {
  std::string report;
  std::string index;
};

const SmallRun& smallRun() {
  static const SmallRun run = [] {
    testing_support::Family family = testing_support::completeAncestry(5);
    family.builder.setParents(9, 8);
    family.builder.individual(1).firstNote = family.builder.addNoteText(
        paf::encodeNoteText("Baptised at St Mary's.\nA second line."));
    TempDir dir;
    EXPECT_TRUE(family.builder.write(dir.path()));
    auto whole = testing_support::runWhole(
        dir.path(), {"-s", std::to_string(family.spouseRin)});
    EXPECT_EQ(0, whole.status) << whole.err;
    return SmallRun{whole.files["pedigree.rpt"], whole.files["pedigree.ndx"]};
  }();
  return run;
}

RunResult render(const TempDir& dir, std::vector<std::string> args) {
  return testing_support::runProgramIn(
      dir.path(), testing_support::builtProgram("render/pedigree-render"),
      RunSpec{args, {}, {}, {}, {}, 60});
}

// The chart number that the linked text names: the last number in it.
int namedChart(const std::string& text) {
  int last = 0;
  for (size_t at = text.find_first_of("0123456789"); at != std::string::npos;
       at = text.find_first_of("0123456789", at)) {
    size_t end = text.find_first_not_of("0123456789", at);
    last = std::stoi(text.substr(at, end - at));
    at = end;
  }
  return last;
}

// Every link leads to the page of the chart that its text names; gives the
// number of links on each page.
std::vector<int> checkLinks(const PdfContents& pdf) {
  std::vector<int> perPage(pdf.pages + 1, 0);
  for (const auto& link : pdf.links) {
    std::string text = pdf.textUnder(link, kLetterPoints);
    SCOPED_TRACE("page " + std::to_string(link.page) + ": " + text);
    EXPECT_NE(0, link.target);
    EXPECT_EQ(namedChart(text), pdf.chartOn(link.target));
    ++perPage.at(link.page);
  }
  return perPage;
}

int indexLines(const std::string& index) {
  int lines = 0;
  for (size_t at = 0; (at = index.find("\r\n", at)) != std::string::npos;
       at += 2) {
    ++lines;
  }
  return lines - 4;  // the heading
}

TEST(NavigablePdf, LinksOutlineAndIndex) {
  SKIP_WITHOUT_TOOLS();
  TempDir dir;
  dir.write("pedigree.rpt", smallRun().report);
  dir.write("pedigree.ndx", smallRun().index);
  RunResult run =
      render(dir, {"--index", "pedigree.ndx", "pedigree.rpt", "charts.pdf"});
  ASSERT_EQ(0, run.status) << run.err;
  PdfContents pdf = render_test::readPdf(dir.file("charts.pdf"));
  ASSERT_EQ(11, pdf.pages);
  std::vector<int> links = checkLinks(pdf);
  EXPECT_EQ(8, links[1]);  // continuation numbers 2 to 9
  EXPECT_EQ(0, links[2]);  // the notes page
  EXPECT_EQ(1, links[3]);  // the root line of chart 2
  EXPECT_EQ(3, links[4]);  // chart 3: the root line and two cross references
  EXPECT_EQ(indexLines(smallRun().index), links[11]);

  std::vector<OutlineEntry> expected = {{0, 1, "Chart 1: G1 S1"},
                                        {1, 2, "Notes, page 1"}};
  for (int chart = 2; chart <= 9; ++chart) {
    std::string root = std::to_string(chart + 6);  // RINs 8 to 15
    expected.push_back(
        {0, chart + 1,
         "Chart " + std::to_string(chart) + ": G" + root + " S" + root});
  }
  expected.push_back({0, 11, "Index of names"});
  ASSERT_EQ(expected.size(), pdf.outline.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].depth, pdf.outline[i].depth) << i;
    EXPECT_EQ(expected[i].page, pdf.outline[i].page) << i;
    EXPECT_EQ(expected[i].title, pdf.outline[i].title) << i;
  }
}

TEST(NavigablePdf, SelectionKeepsThePagesAskedForAndTheirLinks) {
  SKIP_WITHOUT_TOOLS();
  struct Case {
    std::vector<std::string> select;
    std::vector<int> charts;  // on the PDF's pages, 0 for a notes page
    size_t links;
  };
  const Case cases[] = {
      {{"--pages", "1,3-4"}, {1, 2, 3}, 2 + 1 + 3},
      {{"--pages", "10-"}, {9, 0}, 3},  // index lines of chart 9
      {{"--chart", "1"}, {1, 0}, 0},
      {{"--chart", "3"}, {3}, 0},
      {{"--chart", "3", "--pages=1"}, {1, 3}, 1 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select[1]);
    TempDir dir;
    dir.write("pedigree.rpt", smallRun().report);
    dir.write("pedigree.ndx", smallRun().index);
    std::vector<std::string> args = c.select;
    for (const char* word :
         {"--index", "pedigree.ndx", "--png", "png", "pedigree.rpt", "out.pdf"})
      args.push_back(word);
    RunResult run = render(dir, args);
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    PdfContents pdf = render_test::readPdf(dir.file("out.pdf"));
    ASSERT_EQ(static_cast<int>(c.charts.size()), pdf.pages);
    for (size_t page = 0; page < c.charts.size(); ++page)
      EXPECT_EQ(c.charts[page], pdf.chartOn(static_cast<int>(page) + 1));
    checkLinks(pdf);
    EXPECT_EQ(c.links, pdf.links.size());
    EXPECT_EQ(c.charts.size(),
              testing_support::filesIn(dir.file("png")).size());
  }
}

std::string joinPages(const std::vector<std::string>& pages) {
  std::string bytes;
  for (const std::string& page : pages) bytes += page + "\f";
  return bytes;
}

void replaceFirst(std::string& text, const std::string& from,
                  const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(std::string::npos, at) << from;
  text.replace(at, from.size(), to);
}

// Damaged and edited input still gives a PDF, with links only where they
// are right.
TEST(NavigablePdf, BadInputKeepsOnlyTheRightLinks) {
  SKIP_WITHOUT_TOOLS();
  const std::vector<std::string> pages =
      testing_support::pagesOf(smallRun().report);
  ASSERT_EQ(10u, pages.size());
  // Pages: chart 1, notes, charts 2 to 9.
  std::vector<std::string> cut(pages.begin(), pages.begin() + 5);
  cut.push_back(pages[5].substr(0, pages[5].size() / 2));  // chart 5
  std::string cutReport = joinPages(cut);
  cutReport.pop_back();  // no form feed after the cut

  std::vector<std::string> twice = pages;
  twice.push_back(pages[2]);  // chart 2 again

  std::vector<std::string> edited = pages;
  replaceFirst(edited[0], "   2\r\n", "  77\r\n");  // beside position 8
  replaceFirst(edited[5], "Chart no. 5", "Chart no.5");

  struct Case {
    const char* name;
    std::string report;
    int pages;
    int chartOneLinks;
  };
  const Case cases[] = {
      {"cut in chart 5", cutReport, 6, 4},
      {"chart 2 twice", joinPages(twice), 11, 7},
      {"edited by hand", joinPages(edited), 10, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("pedigree.rpt", c.report);
    RunResult run = render(dir, {"pedigree.rpt", "out.pdf"});
    ASSERT_EQ(0, run.status) << run.err;
    PdfContents pdf = render_test::readPdf(dir.file("out.pdf"));
    ASSERT_EQ(c.pages, pdf.pages);
    EXPECT_EQ(c.chartOneLinks, checkLinks(pdf)[1]);
  }
}

TEST(NavigablePdf, IndexWhoseChartsAreMissingHasNoLinks) {
  SKIP_WITHOUT_TOOLS();
  std::string index;
  int row = 0;
  for (std::string line : testing_support::linesOf(smallRun().index)) {
    if (row++ >= 4 && line.size() > 46) line.replace(42, 4, "  99");
    index += (index.empty() ? "" : "\r\n") + line;
  }
  TempDir dir;
  dir.write("pedigree.rpt", smallRun().report);
  dir.write("pedigree.ndx", index);
  RunResult run =
      render(dir, {"--index", "pedigree.ndx", "pedigree.rpt", "out.pdf"});
  ASSERT_EQ(0, run.status) << run.err;
  PdfContents pdf = render_test::readPdf(dir.file("out.pdf"));
  ASSERT_EQ(11, pdf.pages);
  EXPECT_EQ(0, checkLinks(pdf)[11]);
  EXPECT_EQ("Index of names", pdf.outline.back().title);
}

// Pages that are not a report's get no links and no outline: the index
// alone, and a chart page that was not printed in compressed print.
TEST(NavigablePdf, InputThatIsNotAReportHasNoLinks) {
  SKIP_WITHOUT_TOOLS();
  std::string plain = testing_support::pagesOf(smallRun().report)[3];
  std::erase(plain, '\x0f');
  std::erase(plain, '\x12');
  for (const std::string& input : {smallRun().index, plain}) {
    TempDir dir;
    dir.write("in.txt", input);
    ASSERT_EQ(0, render(dir, {"in.txt", "out.pdf"}).status);
    PdfContents pdf = render_test::readPdf(dir.file("out.pdf"));
    EXPECT_GE(pdf.pages, 1);
    EXPECT_TRUE(pdf.links.empty());
    EXPECT_TRUE(pdf.outline.empty());
  }
}

TEST(NavigablePdf, SelectionMessages) {
  struct Case {
    std::vector<std::string> select;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"--pages", "1,50"},
       0,
       "Page 50 is past the end (the input has 10 pages)\n"},
      {{"--pages", "8-12"},
       0,
       "Pages 8-12 reach past the end (the input has 10 pages)\n"},
      {{"--pages", "50-"},
       255,
       "Pages 50- reach past the end (the input has 10 pages)\n"
       "No page is selected; no PDF written\n"},
      {{"--chart", "77"},
       255,
       "No page of pedigree.rpt is chart no. 77\n"
       "No page is selected; no PDF written\n"},
      {{"--pages", "3-1"},
       255,
       "Bad page list 3-1 (pages from 1, as in "
       "1-3,17,40-)\nusage: pedigree-render"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select[1]);
    TempDir dir;
    dir.write("pedigree.rpt", smallRun().report);
    std::vector<std::string> args = c.select;
    args.push_back("pedigree.rpt");
    args.push_back("out.pdf");
    RunResult run = render(dir, args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(0u, run.err.rfind(c.err, 0)) << run.err;
    EXPECT_EQ(c.status == 0, dir.exists("out.pdf"));
  }
}

}  // namespace

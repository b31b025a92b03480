// Runs the built pedigree-render and reads its PDF back with pdftotext.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "render/pdf_reader.h"
#include "render/sample_report.h"
#include "tests/support/program_runner.h"
#include "tests/support/stopped_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::RunResult;
using testing_support::RunSpec;
using testing_support::TempDir;
using Pages = std::vector<std::vector<std::string>>;

// Print area geometry in points, as the program lays it out.
constexpr double kLeftPoints = 10.8;  // 0.15 inch
constexpr double kTopPoints = 18;     // 0.25 inch
constexpr double kLinePoints = 12;    // six lines per inch

// Runs the program with the test's directory as its working directory, so the tests give plain
// file names and the messages repeat them as given.
RunResult render(const TempDir& dir, std::vector<std::string> args) {
  return testing_support::runProgramIn(
      dir.path(), testing_support::builtProgram("render/pedigree-render"),
      RunSpec{args, {}, {}, {}, {}, 60});
}

// The value of one attribute of a tag, or an empty string when the tag lacks it. The blank before
// the name keeps a longer name with the same ending from matching.
std::string attribute(const std::string& tag, const std::string& name) {
  size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  // Steps over the name and the three characters blank, equals sign and quote: 4 + 3 = 7 for xMin.
  at += name.size() + 3;
  return tag.substr(at, tag.find('"', at) - at);
}

std::string unescapeHtml(std::string text) {
  // The ampersand comes last: "&amp;lt;" has to become the text "&lt;", and would end as "<" if
  // &amp; were replaced first.
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
      {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    // Going on at at + 1 skips the character just put in, so a new "&" is not taken as the start
    // of another entity.
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + 1)) {
      text.replace(at, std::string(from).size(), to);
    }
  }
  return text;
}

// Counts characters, not bytes, by leaving out the continuation bytes (binary 10xxxxxx): "é" has
// two bytes and counts as one.
size_t utf8Length(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Places one word of the PDF at the line and column its box gives.
void placeWord(std::vector<std::string>& lines, const std::string& tag,
               const std::string& word) {
  double xMin = std::stod(attribute(tag, "xMin"));
  double xMax = std::stod(attribute(tag, "xMax"));
  double yMid =
      (std::stod(attribute(tag, "yMin")) + std::stod(attribute(tag, "yMax"))) /
      2;
  // The width of one character comes from the word itself, so normal and condensed text both give
  // columns in their own pitch.
  double pitch = (xMax - xMin) / utf8Length(word);
  // The middle of the box stands well inside its line, so cutting off the fraction is sound: a
  // middle at 24 points gives (24 - 18) / 12 = 0.5, row 0.
  size_t row = static_cast<size_t>((yMid - kTopPoints) / kLinePoints);
  // Rounded, not cut, because a quotient such as 9.999 means column 10.
  size_t column =
      static_cast<size_t>(std::lround((xMin - kLeftPoints) / pitch));
  // Rows skipped on the way become empty lines. Nothing is added below the last word, so empty
  // lines at the foot of a page are not seen.
  if (lines.size() <= row) lines.resize(row + 1);
  std::string& line = lines[row];
  size_t length = utf8Length(line);
  // Fills the gap up to the word's column with blanks. Words of a line must come from left to
  // right: a word that starts before the line's end is put behind it, not over it.
  if (length < column) line.append(column - length, ' ');
  line += word;
}

// The text of every PDF page, rebuilt line by line from the word boxes that
// pdftotext reports, so that columns and empty lines can be compared exactly.
Pages pdfPages(const std::string& pdf) {
  std::string pdftotext = render_test::detail::findOnPath("pdftotext");
  if (pdftotext.empty()) {
    // A fatal assertion cannot be used in a function that returns a value, so the failure is noted
    // and no pages are returned.
    ADD_FAILURE() << "pdftotext is not on PATH (install poppler-utils)";
    return {};
  }
  TempDir work;
  // With -bbox, pdftotext writes a page element for each page and a word element with its box for
  // each word. It runs in a directory of its own, so the path of the PDF must hold from there too.
  RunResult run = testing_support::runProgramIn(
      work.path(), pdftotext,
      RunSpec{{"-bbox", pdf, "out.html"}, {}, {}, {}, {}, 60});
  EXPECT_EQ(0, run.status) << run.err;
  std::string html = work.read("out.html");
  Pages pages;
  for (size_t at = html.find('<'); at != std::string::npos;
       at = html.find('<', at + 1)) {
    size_t close = html.find('>', at);
    std::string tag = html.substr(at, close - at + 1);
    // The blank after the name leaves out the closing tags. A page without words still gets its
    // entry, which keeps the page numbers right.
    if (tag.rfind("<page ", 0) == 0) pages.emplace_back();
    if (tag.rfind("<word ", 0) == 0) {
      size_t end = html.find("</word>", close);
      // Relies on a page tag having come before the first word, since pages.back() needs a page.
      placeWord(pages.back(), tag,
                unescapeHtml(html.substr(close + 1, end - close - 1)));
    }
  }
  return pages;
}

// The lines of a report page as they look on paper: trailing blanks and
// trailing empty lines do not show.
Pages asPrinted(Pages pages) {
  for (auto& page : pages) {
    // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    for (auto& line : page) line.erase(line.find_last_not_of(' ') + 1);
    while (!page.empty() && page.back().empty()) page.pop_back();
  }
  return pages;
}

// Compares the PDF with the text the sample was built from, for both printers. Both sides go
// through asPrinted because blanks at the end of a line leave no word box.
TEST(PedigreeRender, PdfGivesBackTheReportPageByPage) {
  SKIP_WITHOUT_TOOLS({"pdftotext"});
  for (auto kind :
       {render_test::PrinterKind::kEpson, render_test::PrinterKind::kHp}) {
    TempDir dir;
    render_test::SampleReport report = render_test::sampleReport(kind);
    dir.write("pedigree.rpt", report.bytes);
    RunResult run = render(dir, {"pedigree.rpt", "report.pdf"});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(asPrinted(report.pages),
              asPrinted(pdfPages(dir.file("report.pdf"))));
  }
}

// Checks exact columns, which a shift of the left edge or a wrong pitch would move. A4 is asked
// for because the columns below are those of its width.
TEST(PedigreeRender, ChartColumnsStandWhereThePrinterPutsThem) {
  SKIP_WITHOUT_TOOLS({"pdftotext"});
  TempDir dir;
  dir.write("pedigree.rpt",
            render_test::sampleReport(render_test::PrinterKind::kHp).bytes);
  ASSERT_EQ(
      0, render(dir, {"--paper", "a4", "pedigree.rpt", "report.pdf"}).status);
  Pages pages = pdfPages(dir.file("report.pdf"));
  ASSERT_EQ(3u, pages.size());
  const std::vector<std::string>& chart = pages[0];
  ASSERT_GT(chart.size(), 10u);
  // Position 8: the number in column 87, the name from column 90 (87 + 3),
  // the continuation chart number ending in column 131, the place ending in
  // column 132 of the 133 that fit A4.
  EXPECT_EQ(87u, chart[8].find("8 -John"));
  EXPECT_EQ(90u, chart[8].find("John"));
  // The four characters start at 128, so the last digit stands in column 131.
  EXPECT_EQ(128u, chart[9].find("  17"));
  // Columns count from 0: a length of 133 puts the last character in column 132.
  EXPECT_EQ(133u, chart[10].size());
  EXPECT_EQ(6u, chart[31].find("Mary"));
}

// The two samples hold different printer codes for the same report, so the rebuilt pages must be
// equal.
TEST(PedigreeRender, EpsonAndHpReportsRenderTheSameText) {
  SKIP_WITHOUT_TOOLS({"pdftotext"});
  TempDir dir;
  dir.write("epson.rpt",
            render_test::sampleReport(render_test::PrinterKind::kEpson).bytes);
  dir.write("hp.rpt",
            render_test::sampleReport(render_test::PrinterKind::kHp).bytes);
  ASSERT_EQ(0, render(dir, {"epson.rpt", "epson.pdf"}).status);
  ASSERT_EQ(0, render(dir, {"hp.rpt", "hp.pdf"}).status);
  Pages epson = pdfPages(dir.file("epson.pdf"));
  // Two empty results would be equal as well, so the count is checked first.
  EXPECT_EQ(3u, epson.size());
  EXPECT_EQ(epson, pdfPages(dir.file("hp.pdf")));
}

// Reads an index as the main input, and shows how the character set changes a byte above 127.
TEST(PedigreeRender, IndexPagesAndCharacterSets) {
  SKIP_WITHOUT_TOOLS({"pdftotext"});
  TempDir dir;
  std::string heading =
      "                        INDEX OF NAMES ON PEDIGREE CHART\r\n" +
      std::string(80, '=') + "\r\n";
  // Byte 0x82 is an e with acute accent in the IBM PC set.
  dir.write("pedigree.ndx", heading + "Andr\x82, Jean\r\n\f" + heading + "\f");
  ASSERT_EQ(0, render(dir, {"pedigree.ndx", "index.pdf"}).status);
  Pages pages = pdfPages(dir.file("index.pdf"));
  // Two form feeds end two pages; the one at the very end starts no third.
  ASSERT_EQ(2u, pages.size());
  ASSERT_EQ(3u, pages[0].size());
  EXPECT_EQ(24u, pages[0][0].find("INDEX OF NAMES"));
  EXPECT_EQ(std::string(80, '='), pages[0][1]);
  // "André," has six characters and "Jean" starts in column 7, so one blank is filled in. Counting
  // bytes would lose that blank.
  EXPECT_EQ("André, Jean", pages[0][2]);
  ASSERT_EQ(
      0,
      render(dir, {"--charset", "latin1", "pedigree.ndx", "latin.pdf"}).status);
  // The byte leaves neither a character nor a gap: the comma follows "Andr" at once.
  EXPECT_EQ("Andr, Jean",
            pdfPages(dir.file("latin.pdf"))[0][2]);  // 0x82: a control
}

// Whatever the input holds, the program ends with status 0 and a PDF that pdftotext can read, with
// at least one page.
TEST(PedigreeRender, AnyByteStreamRenders) {
  SKIP_WITHOUT_TOOLS({"pdftotext"});
  std::string noise;
  // A fixed start value gives the same noise on each run, so a failure can be repeated.
  unsigned state = 12345;
  for (int i = 0; i < 20000; ++i) {
    // The unsigned product wraps by definition. The byte is taken from the higher bits because the
    // low bits of such a generator repeat after a few steps.
    state = state * 1103515245 + 12345;
    noise += static_cast<char>(state >> 16);
  }
  std::string longPage;
  for (int i = 0; i < 100; ++i)
    longPage += "line " + std::to_string(i) + "\r\n";
  std::string hugePage;  // read in pieces, laid out as one page
  for (int i = 0; i < 10000; ++i) hugePage += "x\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    size_t pages;
  };
  // Lines past the foot go on to another sheet: 100 lines make 63 + 37, and 10000 make 158 full
  // sheets (9954 lines) and 46 lines on the 159th. A count of 0 means that the number of pages is
  // not checked.
  const Case cases[] = {
      {"empty input", "", 1},
      {"cut in an escape sequence", "\x1b&l6D\x1b(8U\x1b(s0P\x1b&k2", 1},
      {"100 lines on 63-line Letter", longPage + "\f", 2},
      {"10000 lines on 63-line Letter", hugePage + "\f", 159},
      {"noise", noise, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("in.rpt", c.bytes);
    RunResult run = render(dir, {"in.rpt", "out.pdf"});
    ASSERT_EQ(0, run.status) << run.err;
    Pages pages = pdfPages(dir.file("out.pdf"));
    if (c.pages > 0) {
      EXPECT_EQ(c.pages, pages.size());
    }
    EXPECT_FALSE(pages.empty());
  }
}

// The Epson printer wraps a line longer than the paper is wide (80 normal or
// 137 condensed characters on A4); the HP printer cuts it at the margin.
TEST(PedigreeRender, LongLineWrapsOnEpsonAndIsCutOnHp) {
  SKIP_WITHOUT_TOOLS({"pdftotext"});
  TempDir dir;
  // In both files the codes before the second line switch to condensed print, so that line is
  // measured against the larger limit.
  dir.write("epson.rpt", std::string(200, 'x') + "\r\n\x0f" +
                             std::string(200, 'y') + "\r\n");
  dir.write("hp.rpt", std::string(200, 'x') + "\r\n\x1b&k2S" +
                          std::string(200, 'y') + "\r\n");
  ASSERT_EQ(0, render(dir, {"--paper", "a4", "epson.rpt", "e.pdf"}).status);
  ASSERT_EQ(0, render(dir, {"--paper", "a4", "hp.rpt", "h.pdf"}).status);
  // Wrapping loses nothing: 80 + 80 + 40 and 137 + 63 both give back the 200 characters, each
  // piece on a line of its own.
  EXPECT_EQ(
      (Pages{{std::string(80, 'x'), std::string(80, 'x'), std::string(40, 'x'),
              std::string(137, 'y'), std::string(63, 'y')}}),
      pdfPages(dir.file("e.pdf")));
  // The rest of each line is dropped, so the condensed line keeps 133 of its 200 characters and
  // the next line is not pushed down.
  EXPECT_EQ((Pages{{std::string(80, 'x'), std::string(133, 'y')}}),
            pdfPages(dir.file("h.pdf")));
}

// Needs no pdftotext, since the pictures are checked by their own bytes.
TEST(PedigreeRender, WritesOnePngPerSheet) {
  TempDir dir;
  dir.write("pedigree.rpt",
            render_test::sampleReport(render_test::PrinterKind::kEpson).bytes);
  RunResult run = render(dir, {"--png", "pics", "pedigree.rpt", "report.pdf"});
  ASSERT_EQ(0, run.status) << run.err;
  auto pictures = testing_support::filesIn(dir.file("pics"));
  ASSERT_EQ(3u, pictures.size());
  const std::string& png = pictures["page-001.png"];
  // A PNG file starts with 8 bytes of signature and 8 of chunk length and type, then width and
  // height in 4 bytes each, high byte first. More than 24 bytes make sure that the size can be
  // read below.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ("\x89PNG", png.substr(0, 4));
  // Letter at 150 dots per inch: 1275 x 1650.
  EXPECT_EQ(std::string("\0\0\x04\xfb\0\0\x06\x72", 8), png.substr(16, 8));
  // Numbers start at 1 and are filled with zeros to three digits, so the third sheet is page-003.
  EXPECT_EQ(1u, pictures.count("page-003.png"));
}

TEST(PedigreeRender, HelpAndVersion) {
  TempDir dir;
  RunResult help = render(dir, {"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.rfind("usage: pedigree-render", 0));
  // The line end and two blanks tie the match to the option's own line in the help, as the usage
  // line names most of these options too.
  for (const char* option : {"--png", "--paper", "--charset", "--index",
                             "--pages", "--chart", "--help", "--version"})
    EXPECT_NE(std::string::npos, help.out.find(std::string("\n  ") + option))
        << option;
  RunResult version = render(dir, {"--version"});
  EXPECT_EQ(0, version.status);
  // PEDIGREE_VERSION must be defined as a string literal when the test is compiled, with the
  // version that the program prints.
  EXPECT_EQ("pedigree-render " PEDIGREE_VERSION "\n", version.out);
  EXPECT_EQ("", version.err);
}

// Each refused list of words: its one message line, then the usage line, on
// standard error, and status 255; nothing is written.
TEST(PedigreeRender, RefusedWords) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const char* kFiles = "Give one input file and one PDF file\n";
  // These cases fix which fault is told when there are several: a bad value ahead of an unknown
  // option comes first, then the unknown option, even beside --help, and the count of files comes
  // last.
  const Case cases[] = {
      {{}, kFiles},
      {{"-x", "a", "b"}, kFiles},       // a word with one dash is a file
      {{"--index", "--help"}, kFiles},  // the next word is the value
      {{"--dpi", "300", "a", "b"}, "Unknown option --dpi\n"},
      {{"--pn", "x", "a", "b"}, "Unknown option --pn\n"},  // no abbreviations
      {{"--p", "x", "a", "b"}, "Unknown option --p\n"},
      {{"--", "a", "b"}, "Unknown option --\n"},
      {{"--=x"}, "Unknown option --=x\n"},
      {{"--help=1"}, "Unknown option --help=1\n"},
      {{"--version=2", "a", "b"}, "Unknown option --version=2\n"},
      {{"--help", "--dpi"}, "Unknown option --dpi\n"},  // outweighs --help
      {{"--dpi", "--paper", "legal"}, "Unknown option --dpi\n"},
      {{"--paper", "legal", "--dpi"}, "Unknown paper legal (letter or a4)\n"},
      {{"--paper=a4=b", "a", "b"}, "Unknown paper a4=b (letter or a4)\n"},
      {{"--help", "--chart", "x"}, "Bad chart number x\n"},
      {{"a", "b", "--png"}, "--png needs a value\n"},
      {{"--chart"}, "--chart needs a value\n"},
      {{"--png=", "a", "b"}, "--png needs a directory\n"},
      {{"--pages="}, "Bad page list  (pages from 1, as in 1-3,17,40-)\n"},
  };
  // Written out here and not taken from kRenderUsage, so a change of the usage line must be made
  // in both places.
  const std::string usage =
      "usage: pedigree-render [--png DIR] [--paper letter|a4] "
      "[--charset cp437|roman8|latin1] [--index FILE] [--pages LIST] "
      "[--chart N] INPUT OUTPUT.pdf\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    RunResult run = render(dir, c.args);
    EXPECT_EQ(255, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(c.message + usage, run.err);
    EXPECT_TRUE(run.files.empty());
  }
  TempDir dir;
  // A wrong count of files does not matter once help is asked for, and --help wins over --version
  // even when it comes second.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help", "a"},
                                             {"--version", "--help"}}) {
    RunResult run = render(dir, args);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(0u, run.out.find(usage));
  }
  // A single dash is looked up as a file of that name; it does not stand for standard input.
  EXPECT_EQ("Cannot open -.\n", render(dir, {"-", "out.pdf"}).err);
  EXPECT_EQ("Cannot open -xy.\n", render(dir, {"-xy", "out.pdf"}).err);
}

// Each failure gives status 255 and its message, and leaves the input file as it was.
TEST(PedigreeRender, Failures) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // "Cannot open .." is the name "." and the full stop of the message. In the case with x.rpt,
  // which does not exist, the message is about the PDF's name: that name is compared with the
  // input and index files before the input is opened.
  const Case cases[] = {
      {{}, "Give one input file and one PDF file\nusage: pedigree-render"},
      {{"missing.rpt", "out.pdf"}, "Cannot open missing.rpt.\n"},
      {{".", "out.pdf"}, "Cannot open ..\n"},
      {{"in.rpt", "no/such/dir/out.pdf"},
       "Error writing no/such/dir/out.pdf\n"},
      {{"--png", "in.rpt/x", "in.rpt", "out.pdf"},
       "Cannot make directory in.rpt/x\n"},
      {{"--index", "in.rpt", "x.rpt", "in.rpt"},
       "The PDF file in.rpt is the input file\n"},
      {{"--index", "no.ndx", "in.rpt", "out.pdf"}, "Cannot open no.ndx.\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("in.rpt", "a\r\n");
    RunResult run = render(dir, c.args);
    EXPECT_EQ(255, run.status);
    // Compares the start of the output, because the usage line follows a refused command line.
    EXPECT_EQ(0u, run.err.rfind(c.err, 0)) << run.err;
    // This matters most where in.rpt is also named as the PDF: the refusal must come before
    // anything is written to it.
    EXPECT_EQ("a\r\n", dir.read("in.rpt"));
  }
}

// Stopped while it draws the pages and their pictures: the older PDF stays,
// no work file is left beside it or among the pictures, and the pictures
// already drawn are whole.
TEST(PedigreeRender, AStopLeavesTheOlderPdfAndNoWorkFile) {
  TempDir dir;
  std::string report;
  // Enough pages that the program is still drawing when the second picture appears and the stop
  // arrives.
  for (int page = 0; page < 400; ++page) report += "page\r\n\f";
  dir.write("long.rpt", report);
  dir.write("out.pdf", "old");
  ::mkdir(dir.file("pics").c_str(), 0700);
  const testing_support::StoppedRun stopped = testing_support::stopWhen(
      dir.path(), testing_support::builtProgram("render/pedigree-render"),
      {"--png", "pics", "long.rpt", "out.pdf"}, {},
      [&] { return dir.exists("pics/page-002.png"); }, SIGINT);
  // If the second picture was never seen, the checks below would say nothing about a stop in the
  // middle of drawing.
  ASSERT_TRUE(stopped.reached);
  // 128 plus the number of the signal, which is 2 for SIGINT.
  EXPECT_EQ(130, stopped.status);
  EXPECT_EQ("old", dir.read("out.pdf"));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : dir.files()) names.push_back(name);
  // A work file left by the PDF would show up as a third name.
  EXPECT_EQ((std::vector<std::string>{"long.rpt", "out.pdf"}), names);
  for (const auto& [name, png] : testing_support::filesIn(dir.file("pics"))) {
    SCOPED_TRACE(name);
    EXPECT_EQ(0u, name.rfind("page-", 0));
    // A work name with anything added to it would be longer than the twelve characters of a
    // finished picture's name.
    EXPECT_EQ(name.size(), std::string("page-001.png").size());
    // A PNG file ends with the IEND chunk, whose type is followed by a checksum of 4 bytes, so the
    // type starts 8 bytes before the end. A picture cut short would lack it.
    EXPECT_EQ("IEND", png.substr(png.size() - 8, 4));
  }
}

}  // namespace

/*
 * Checks how printer bytes become pages, lines and placed glyphs, whether given whole or fed in
 * pieces. Many tests turn the pages into plain strings with two small helpers and compare them
 * with literals or with the texts of a sample report. Others read glyph places, line tops and
 * piece flags directly, because text alone would not show a wrong pitch or spacing. The escape
 * parser and the PCL detector are also tested on their own.
 */
#include "render/printed_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "render/charset.h"
#include "render/pcl_sequence.h"
#include "render/sample_report.h"

namespace render {
namespace {

// The text of a line as a printer of one pitch would show it: each glyph in
// the column its place gives, later glyphs over earlier ones.
std::string lineText(const PrintedLine& line) {
  std::u32string cells;
  for (const Glyph& g : line.glyphs) {
    // Right only while the line keeps one pitch: x = 240 at advance 120 is column 2, but the same
    // x after a pitch change would land in another column.
    size_t column = g.x / g.advance;
    // Tabs leave a gap and no glyphs, so the cells skipped are filled with blanks here.
    if (cells.size() <= column) cells.resize(column + 1, U' ');
    cells[column] = g.code;
  }
  std::string out;
  for (char32_t c : cells) out += platform::codePointToUtf8(c);
  return out;
}

// An empty page gives an empty vector and an empty line an empty string, so both count in a
// comparison.
std::vector<std::vector<std::string>> pageTexts(std::string_view bytes,
                                                InterpretOptions options = {}) {
  std::vector<std::vector<std::string>> texts;
  for (const PrintedPage& page : interpretPrinterBytes(bytes, options)) {
    texts.emplace_back();
    for (const PrintedLine& line : page.lines)
      texts.back().push_back(lineText(line));
  }
  return texts;
}

using Pages = std::vector<std::vector<std::string>>;

struct StreamCase {
  const char* name;
  std::string bytes;
  Pages pages;
};

TEST(InterpretPrinterBytes, LinesAndPages) {
  // Some literals are split because a letter such as b or E right after a \x escape would be read
  // as another hex digit. In the row with (s18W fewer than 18 bytes follow, so the CR LF counts as
  // the announced data, and the line reaches the page only because the input ends.
  const StreamCase cases[] = {
      {"crlf lines, form feeds", "a\r\nb\r\n\fc\r\n\f", {{"a", "b"}, {"c"}}},
      {"last page without form feed", "a\r\n\fb", {{"a"}, {"b"}}},
      {"trailing controls make no page", "a\r\n\f\x12\x1b&k0S", {{"a"}}},
      {"empty page between form feeds", "a\f\fb\f", {{"a"}, {}, {"b"}}},
      {"empty lines kept", "\r\n\r\nx\r\n", {{"", "", "x"}}},
      {"lone LF ends a line", "ab\ncd\r\n", {{"ab", "cd"}}},
      {"lone CR overprints", "abc\rX\r\n", {{"Xbc"}}},
      {"unknown controls skipped",
       "a\x01\x07\x7f\x0e"
       "b\r\n",
       {{"ab"}}},
      {"tab to next eighth column", "ab\tc\r\n", {{"ab      c"}}},
      {"backspace", "ab\bX\r\n", {{"aX"}}},
      {"unknown escapes skipped",
       "a\x1b"
       "E\x1b*p100x200Yb\x1b(s18W\r\n",
       {{"ab"}}},
      {"escape before control", "a\x1b\r\nb", {{"a", "b"}}},
      {"cut escape dropped", "a\r\n\x1b&l6", {{"a"}}},
      {"binary data skipped", "a\x1b(s3Wxyzb\r\n", {{"ab"}}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pages, pageTexts(c.bytes));
  }
}

// The Epson's condensed print is 17.14 per inch, the HP's compressed pitch
// 16.67.
TEST(InterpretPrinterBytes, PitchFollowsEpsonAndHpControls) {
  for (auto [kind, narrow] :
       {std::pair{render_test::PrinterKind::kEpson, kCondensedAdvance},
        std::pair{render_test::PrinterKind::kHp, kCompressedAdvance}}) {
    // The narrow pitch is switched off only after the line end, so each line has a single pitch.
    std::string bytes = render_test::compressedOn(kind) + "ab\r\n" +
                        render_test::compressedOff(kind) + "cd\r\n\f";
    std::vector<PrintedPage> pages = interpretPrinterBytes(bytes, {});
    ASSERT_EQ(1u, pages.size());
    ASSERT_EQ(2u, pages[0].lines.size());
    const auto& compressed = pages[0].lines[0].glyphs;
    const auto& normal = pages[0].lines[1].glyphs;
    ASSERT_EQ(2u, compressed.size());
    // The second glyph stands one cell from the edge, so its x is the pitch itself: 70 dots for
    // the Epson, 72 for the HP.
    EXPECT_EQ(narrow, compressed[1].x);
    EXPECT_EQ(narrow, compressed[1].advance);
    ASSERT_EQ(2u, normal.size());
    EXPECT_EQ(kNormalAdvance, normal[1].x);
    EXPECT_EQ(kSixLinesPerInch, pages[0].lines[1].top);
  }
}

TEST(InterpretPrinterBytes, LineSpacingFollowsPcl) {
  std::vector<PrintedPage> pages =
      interpretPrinterBytes("\x1b&l8Da\r\nb\r\n\x1b&l5Dc\r\nd", {});
  ASSERT_EQ(1u, pages.size());
  ASSERT_EQ(4u, pages[0].lines.size());
  // The spacing in force when the line feed comes sets the next top: 1200 / 8 = 150. Three such
  // feeds put the last line at 450; had 5 been taken, it would stand at 540.
  EXPECT_EQ(kDotsPerInch / 8, pages[0].lines[1].top);
  EXPECT_EQ(kDotsPerInch * 3 / 8, pages[0].lines[3].top);  // 5 lpi is refused
}

TEST(InterpretPrinterBytes, CharsetByDefaultSelectionAndOption) {
  // These bytes tell the sets apart: 0xc5 is a box-drawing cross in the IBM PC set, an accented e
  // in Roman-8 and a ringed A in Latin-1.
  const std::string high = "\x82\xc5";
  // No PCL sequence: the IBM PC set.
  EXPECT_EQ(Pages{{"é┼"}}, pageTexts(high));
  // A report holding PCL sequences starts in Roman-8 (0x82 prints nothing).
  EXPECT_EQ(Pages{{"é"}}, pageTexts("\x1b&k0S" + high));
  // Symbol set selections switch as they come.
  EXPECT_EQ(Pages{{"éé"}}, pageTexts("\x1b(10U\x82\x1b(8U\xc5"));
  // The selection is itself a PCL sequence, so the input starts in Roman-8 and only the switch can
  // give this letter.
  EXPECT_EQ(Pages{{"Å"}}, pageTexts("\x1b(0N\xc5"));
  // The option holds over everything in the input.
  EXPECT_EQ(Pages{{"Å"}}, pageTexts("\x1b(8U\xc5", {Charset::kLatin1}));
}

TEST(InterpretPrinterBytes, ChartPageKeepsItsColumns) {
  for (auto kind :
       {render_test::PrinterKind::kEpson, render_test::PrinterKind::kHp}) {
    render_test::SampleReport report = render_test::sampleReport(kind);
    EXPECT_EQ(report.pages, pageTexts(report.bytes));
    std::vector<PrintedPage> pages = interpretPrinterBytes(report.bytes, {});
    // Blanks are kept as glyphs, so on a line without tabs or overprinting the glyph's index is
    // also its column.
    const Glyph& name8 = pages[0].lines[8].glyphs[90];
    EXPECT_EQ(U'J', name8.code);
    EXPECT_EQ(90 * name8.advance, name8.x);
  }
}

// Pieces of any size, cut inside escape sequences and CR LF pairs too, give
// the pages that the whole input gives.
TEST(PrinterStream, PiecesPrintAsTheWhole) {
  for (auto kind :
       {render_test::PrinterKind::kEpson, render_test::PrinterKind::kHp}) {
    const std::string bytes = render_test::sampleReport(kind).bytes;
    const Pages whole = pageTexts(bytes);
    // Size 1 cuts every escape sequence and every CR LF pair, so the stream has to hold back bytes
    // between feeds.
    for (size_t piece : {1, 2, 3, 7, 64, 4096}) {
      Pages pieces;
      // The start set is fixed here, while pageTexts chooses Roman-8 for input with PCL sequences.
      // The two can agree only for a report whose text does not depend on the start set.
      PrinterStream printer({}, Charset::kCp437, [&](PrintedPage&& page) {
        pieces.emplace_back();
        for (const PrintedLine& line : page.lines)
          pieces.back().push_back(lineText(line));
      });
      for (size_t at = 0; at < bytes.size(); at += piece)
        printer.feed(std::string_view(bytes).substr(at, piece));
      printer.finish();
      EXPECT_EQ(whole, pieces) << piece;
    }
  }
}

// With a carriage width, a line that does not fit goes on on the next line,
// which keeps the number of the line it belongs to and moves the rest down.
TEST(PrinterStream, FullCarriageWrapsTheLine) {
  InterpretOptions options;
  // Four and a half cells are 540 dots. A fifth character would reach 600, so the line breaks
  // after every four: abcd, efgh, ij.
  options.wrapWidth = 4 * kNormalAdvance + kNormalAdvance / 2;
  std::vector<PrintedPage> pages =
      interpretPrinterBytes("abcdefghij\r\nk\r\n", options);
  ASSERT_EQ(1u, pages.size());
  const auto& lines = pages[0].lines;
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("abcd", lineText(lines[0]));
  EXPECT_EQ("ij", lineText(lines[2]));
  EXPECT_EQ(0, lines[2].source);
  // Two wraps of four cells each add up: 4 * 120 + 4 * 120 = 960 dots.
  EXPECT_EQ(8 * kNormalAdvance, lines[2].shift);
  EXPECT_EQ("k", lineText(lines[3]));
  EXPECT_EQ(1, lines[3].source);
  // Two wraps and one line feed come before k, so it stands at 3 * 200 = 600 dots although its
  // source is only 1.
  EXPECT_EQ(3 * kSixLinesPerInch, lines[3].top);
}

// A page longer than the piece size comes in pieces whose lines, put
// together, are the lines of the whole page.
TEST(PrinterStream, LongPageComesInPieces) {
  const std::string bytes = "a\r\nb\r\nc\r\nd\r\ne\r\n\fz";
  InterpretOptions options;
  options.pieceLines = 2;
  std::vector<std::pair<bool, std::vector<int>>> pieces;
  PrinterStream printer(options, Charset::kCp437, [&](PrintedPage&& page) {
    std::vector<int> tops;
    for (const PrintedLine& line : page.lines) tops.push_back(line.top);
    pieces.push_back({page.continues, tops});
  });
  printer.feed(bytes);
  printer.finish();
  const int h = kSixLinesPerInch;
  // The second and fourth lines each fill a piece. The form feed sends the fifth with the flag
  // clear, and z comes from `finish` as a new page whose tops start at 0 again.
  EXPECT_EQ((std::vector<std::pair<bool, std::vector<int>>>{
                {true, {0, h}},
                {true, {2 * h, 3 * h}},
                {false, {4 * h}},
                {false, {0}},
            }),
            pieces);
}

TEST(PclDetector, SeesASequenceSplitBetweenPieces) {
  PclDetector split;
  split.feed("ab\x1b");
  EXPECT_FALSE(split.found());
  split.feed("&l6D");
  EXPECT_TRUE(split.found());
  PclDetector epson;
  epson.feed("\x0f a \x1b");
  // The ESC is remembered from the piece before, but x is no PCL parameter character (33 to 47),
  // so the pair does not count.
  epson.feed("x\x12");
  EXPECT_FALSE(epson.found());
}

// Drops the page borders, so that a cut report can be compared line by line with the full one.
std::vector<std::string> allLines(const Pages& pages) {
  std::vector<std::string> lines;
  for (const auto& page : pages)
    lines.insert(lines.end(), page.begin(), page.end());
  return lines;
}

// A report cut at any byte, inside an escape sequence or a line end too,
// prints what came before the cut and nothing else.
TEST(InterpretPrinterBytes, EveryCutOfAReportPrintsItsBeginning) {
  for (auto kind :
       {render_test::PrinterKind::kEpson, render_test::PrinterKind::kHp}) {
    render_test::SampleReport report = render_test::sampleReport(kind);
    const std::vector<std::string> full = allLines(report.pages);
    for (size_t n = 0; n <= report.bytes.size(); ++n) {
      std::vector<std::string> cut =
          allLines(pageTexts(std::string_view(report.bytes).substr(0, n)));
      // Keeps the index into `full` below within range.
      ASSERT_LE(cut.size(), full.size()) << n;
      for (size_t i = 0; i < cut.size(); ++i) {
        if (i + 1 < cut.size()) {
          ASSERT_EQ(full[i], cut[i]) << "cut at " << n;
        } else {
          // Only the last line may be cut short, so it need only be a beginning of the full one;
          // rfind from position 0 tests just that.
          ASSERT_EQ(0u, full[i].rfind(cut[i], 0)) << "cut at " << n;
        }
      }
    }
  }
}

// `end` is the position where parsing must stop and `commands` the number of values closed by a
// letter.
struct EscapeCase {
  const char* bytes;
  size_t end;
  bool complete;
  size_t commands;
};

TEST(ParseEscape, GeneralForm) {
  // A control byte ends a sequence without being consumed, so in the row with \r the end is 4 and
  // the CR still acts. In the *b4W row two of the four data bytes are absent: the command is
  // already read, yet the sequence is incomplete and a stream would wait for more.
  const EscapeCase cases[] = {
      {"\x1b&l6D", 5, true, 1},
      {"\x1b(8U", 4, true, 1},
      {"\x1b(s0p12.5h3B", 12, true, 3},
      {"\x1b&l-2.5Dx", 8, true, 1},
      {"\x1b"
       "E",
       2, true, 0},
      {"\x1b", 1, false, 0},
      {"\x1b&l6", 4, false, 0},
      {"\x1b&l6\r", 4, true, 0},
      {"\x1b*b4Wab", 7, false, 1},
      {"\x1b\x0f", 1, true, 0},
  };
  for (const EscapeCase& c : cases) {
    // The view is measured up to the first zero byte, so no row can hold one.
    std::string_view bytes(c.bytes);
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    EscapeSequence sequence = parseEscape(bytes, 0);
    EXPECT_EQ(c.end, sequence.end);
    EXPECT_EQ(c.complete, sequence.complete);
    EXPECT_EQ(c.commands, sequence.commands.size());
  }
  EscapeSequence combined = parseEscape("\x1b(s0p12.5h3B", 0);
  ASSERT_EQ(3u, combined.commands.size());
  EXPECT_EQ('s', combined.commands[1].group);
  // The input has a small h, which closes a value while the sequence goes on; the parser reports
  // it as a capital, the form the interpreter compares with.
  EXPECT_EQ('H', combined.commands[1].letter);
  EXPECT_DOUBLE_EQ(12.5, combined.commands[1].value);
}

}  // namespace
}  // namespace render

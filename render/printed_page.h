#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/charset.h"

// What a printer makes of the bytes it is sent: pages of lines of characters,
// each character at the place the print head puts it. Places are in dots of
// 1/1200 inch, which every pitch and line spacing used here divides evenly.
//
// The interpreter knows both printer languages that the report uses:
// - CR LF ends a line; a lone LF does too; a lone CR returns to the left edge,
//   so what follows overprints the line; FF ends the page.
// - SI selects condensed print (17.14 characters per inch, condensed pica),
//   DC2 normal print (10 per inch), as on an Epson printer.
// - PCL escape sequences are parsed in their general form (ESC, a parameter
//   character, an optional group character, then values each closed by a
//   parameter letter). Honoured: ESC &l#D (lines per inch), ESC &k#S (pitch:
//   0 normal, 2 compressed, 4 twelve per inch), ESC (#U / ESC (#N (symbol set:
//   8U Roman-8, 10U IBM PC, 0N Latin-1). Every other sequence is skipped,
//   together with the binary data that a command ending in W announces.
// - HT moves to the next multiple of eight columns; BS back one column.
//   Every other control byte and DEL is skipped. A sequence cut off by the end
//   of the input is dropped.
namespace render {

constexpr int kDotsPerInch = 1200;
constexpr int kNormalAdvance = kDotsPerInch / 10;           // 10 per inch
constexpr int kCompressedAdvance = kDotsPerInch * 6 / 100;  // 16.67 per inch
constexpr int kCondensedAdvance = kDotsPerInch * 7 / 120;   // 17.14 per inch
constexpr int kEliteAdvance = kDotsPerInch / 12;            // 12 per inch
constexpr int kSixLinesPerInch = kDotsPerInch / 6;

// One printed character. `x` is measured from the left edge of the print
// line, `advance` is the width of its cell (the pitch it was printed in).
struct Glyph {
  int x = 0;
  int advance = kNormalAdvance;
  char32_t code = 0;
};

// The characters printed between two line feeds. `top` is the distance of
// the line from the top of its page, `height` the line spacing in force when
// the line began. Blanks are kept as glyphs of code U+0020.
//
// A line that the printer wrapped because the carriage was full goes on in
// further lines of the same `source` (the number of the line feed-ended line
// of the page, from 0); `shift` is how far its glyphs were moved left, so
// that `x + shift` is where a glyph would stand on an endless carriage.
struct PrintedLine {
  int top = 0;
  int height = kSixLinesPerInch;
  std::vector<Glyph> glyphs;
  int source = 0;
  int shift = 0;
};

// The lines between two form feeds, in order: one per line feed (and one more
// each time a line wraps), and a last one for characters after the last line
// feed.
//
// A page longer than `InterpretOptions::pieceLines` lines comes in pieces, so
// that no page, however long, is held whole: every piece but the last has
// `continues` set, and the tops of its lines count from the top of the page.
struct PrintedPage {
  std::vector<PrintedLine> lines;
  bool continues = false;
};

struct InterpretOptions {
  // When set, every byte is drawn through this set and symbol set selections
  // in the input are ignored. Otherwise the input starts in the set the
  // printer is given (interpretPrinterBytes: Roman-8, the HP printer's own
  // default, when the input holds any PCL sequence, else the IBM PC set),
  // and symbol set selections switch it.
  std::optional<Charset> charset;
  // When above 0, the width of the carriage in dots: a character that would
  // reach past it starts a new line first, as a dot matrix printer does.
  // At 0 the line goes on and the sheet layout cuts it at the margin.
  int wrapWidth = 0;
  // When above 0, characters that would reach past this place are not kept:
  // the sheet cuts them off anyway.
  int cutWidth = 0;
  // When above 0, the most lines a page (or a piece of it) holds.
  size_t pieceLines = 0;
};

// The printer fed a piece of input at a time: `feed` hands every page that a
// form feed completes to `sink`, `finish` the last one. A control sequence
// cut by the end of one piece waits for the next.
class PrinterStream {
 public:
  using PageSink = std::function<void(PrintedPage&&)>;
  PrinterStream(const InterpretOptions& options, Charset start, PageSink sink);
  ~PrinterStream();
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;

  void feed(std::string_view bytes);
  void finish();

 private:
  class Head;
  std::unique_ptr<Head> head_;
  std::string pending_;
};

// Runs `bytes` through the printer. Every form feed ends a page; what follows
// the last form feed is a page too when it holds a character or a line end.
std::vector<PrintedPage> interpretPrinterBytes(std::string_view bytes,
                                               const InterpretOptions& options);

// True when `bytes` hold an ESC followed by a PCL parameter character.
bool holdsPclSequence(std::string_view bytes);

// The same test over input that comes in pieces: an ESC at the end of one
// piece and its parameter character at the start of the next count.
class PclDetector {
 public:
  void feed(std::string_view bytes);
  bool found() const { return found_; }

 private:
  bool found_ = false;
  bool escLast_ = false;
};

}  // namespace render

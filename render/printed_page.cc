#include "render/printed_page.h"

#include <algorithm>
#include <utility>

#include "render/pcl_sequence.h"

namespace render {
namespace {

constexpr char kEsc = 27;
constexpr char kShiftIn = 15;         // SI: condensed print
constexpr char kDeviceControl2 = 18;  // DC2: normal print
constexpr int kTabColumns = 8;

bool isPclParameter(char c) { return c >= 33 && c <= 47; }

}  // namespace

// The print head: where it stands, what is in force, the page in the making.
class PrinterStream::Head {
 public:
  Head(const InterpretOptions& options, Charset start, PageSink sink)
      : forced_(options.charset.has_value()),
        charset_(options.charset.value_or(start)),
        wrapWidth_(options.wrapWidth),
        cutWidth_(options.cutWidth),
        pieceLines_(options.pieceLines),
        sink_(std::move(sink)) {}

  // Acts on the bytes from `pos` on; returns where it stopped: the end, or
  // the start of a sequence that needs bytes not yet given (unless `last`).
  size_t run(std::string_view bytes, size_t pos, bool last);
  void finish();

 private:
  // Acts on the control byte at `pos`; returns the position after it, or
  // `pos` itself when a CR ends the bytes given and LF may follow.
  size_t controlByte(std::string_view bytes, size_t pos, bool last);
  void apply(const PclCommand& command);
  void print(unsigned char byte);
  void wrap();
  void lineFeed();
  void endLine();
  void endPage();

  bool forced_;
  Charset charset_;
  int wrapWidth_;
  int cutWidth_;
  size_t pieceLines_;
  PageSink sink_;
  int advance_ = kNormalAdvance;
  int spacing_ = kSixLinesPerInch;
  int x_ = 0;
  int top_ = 0;
  int source_ = 0;
  bool marked_ = false;  // the page holds a character or a line end
  PrintedLine line_;
  PrintedPage page_;
};

size_t PrinterStream::Head::run(std::string_view bytes, size_t pos, bool last) {
  while (pos < bytes.size()) {
    unsigned char byte = bytes[pos];
    if (byte == kEsc) {
      EscapeSequence sequence = parseEscape(bytes, pos);
      if (!sequence.complete && !last) return pos;
      if (sequence.complete) {
        for (const PclCommand& command : sequence.commands) apply(command);
      }
      pos = sequence.end;
    } else if (byte < 32 || byte == 127) {
      size_t next = controlByte(bytes, pos, last);
      if (next == pos) return pos;
      pos = next;
    } else {
      print(byte);
      ++pos;
    }
  }
  return pos;
}

size_t PrinterStream::Head::controlByte(std::string_view bytes, size_t pos,
                                        bool last) {
  switch (bytes[pos]) {
    case '\r':
      if (pos + 1 == bytes.size() && !last) return pos;
      if (pos + 1 < bytes.size() && bytes[pos + 1] == '\n') {
        lineFeed();
        return pos + 2;
      }
      x_ = 0;
      break;
    case '\n':
      lineFeed();
      break;
    case '\f':
      endPage();
      break;
    case '\t':
      x_ = (x_ / advance_ / kTabColumns + 1) * kTabColumns * advance_;
      break;
    case '\b':
      x_ = std::max(0, x_ - advance_);
      break;
    case kShiftIn:
      advance_ = kCondensedAdvance;
      break;
    case kDeviceControl2:
      advance_ = kNormalAdvance;
      break;
    default:
      break;
  }
  return pos + 1;
}

void PrinterStream::Head::apply(const PclCommand& command) {
  if (command.value < 0 || command.value > 1000) return;
  const int value = static_cast<int>(command.value);
  if (value != command.value) return;
  if (command.parameterized == '&' && command.group == 'l' &&
      command.letter == 'D') {
    constexpr int kAllowed[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 48};
    if (std::find(std::begin(kAllowed), std::end(kAllowed), value) !=
        std::end(kAllowed)) {
      spacing_ = kDotsPerInch / value;
    }
  } else if (command.parameterized == '&' && command.group == 'k' &&
             command.letter == 'S') {
    if (value == 0) advance_ = kNormalAdvance;
    if (value == 2) advance_ = kCompressedAdvance;
    if (value == 4) advance_ = kEliteAdvance;
  } else if (command.parameterized == '(' && command.group == 0 && !forced_) {
    if (value == 8 && command.letter == 'U') charset_ = Charset::kRoman8;
    if (value == 10 && command.letter == 'U') charset_ = Charset::kCp437;
    if (value == 0 && command.letter == 'N') charset_ = Charset::kLatin1;
  }
}

void PrinterStream::Head::print(unsigned char byte) {
  char32_t code = toUnicode(charset_, byte);
  if (code == 0) return;
  if (wrapWidth_ > 0 && x_ > 0 && x_ + advance_ > wrapWidth_) wrap();
  if (cutWidth_ <= 0 || x_ + advance_ <= cutWidth_)
    line_.glyphs.push_back(Glyph{x_, advance_, code});
  x_ += advance_;
  marked_ = true;
}

// The carriage is full: the rest of the line goes on at the left edge of the
// next line, and every later line moves down by one.
void PrinterStream::Head::wrap() {
  const int shift = line_.shift + x_;
  endLine();
  top_ += spacing_;
  line_ = PrintedLine{top_, spacing_, {}, source_, shift};
  x_ = 0;
}

void PrinterStream::Head::lineFeed() {
  const size_t used = line_.glyphs.size();
  endLine();
  top_ += spacing_;
  ++source_;
  line_ = PrintedLine{top_, spacing_, {}, source_, 0};
  line_.glyphs.reserve(used);  // lines of a page are much alike
  x_ = 0;
  marked_ = true;
}

// Puts the line on the page; a page that is full goes out as a piece.
void PrinterStream::Head::endLine() {
  page_.lines.push_back(std::move(line_));
  if (pieceLines_ > 0 && page_.lines.size() >= pieceLines_) {
    PrintedPage piece = std::move(page_);
    page_ = PrintedPage{};
    piece.continues = true;
    sink_(std::move(piece));
  }
}

void PrinterStream::Head::endPage() {
  if (!line_.glyphs.empty()) page_.lines.push_back(std::move(line_));
  PrintedPage done = std::move(page_);
  page_ = PrintedPage{};
  top_ = 0;
  source_ = 0;
  line_ = PrintedLine{0, spacing_, {}, 0, 0};
  x_ = 0;
  marked_ = false;
  sink_(std::move(done));
}

void PrinterStream::Head::finish() {
  if (marked_) endPage();
}

PrinterStream::PrinterStream(const InterpretOptions& options, Charset start,
                             PageSink sink)
    : head_(std::make_unique<Head>(options, start, std::move(sink))) {}

PrinterStream::~PrinterStream() = default;

void PrinterStream::feed(std::string_view bytes) {
  if (pending_.empty()) {
    size_t done = head_->run(bytes, 0, false);
    pending_.assign(bytes.substr(done));
    return;
  }
  pending_.append(bytes);
  size_t done = head_->run(pending_, 0, false);
  pending_.erase(0, done);
}

void PrinterStream::finish() {
  head_->run(pending_, 0, true);
  pending_.clear();
  head_->finish();
}

bool holdsPclSequence(std::string_view bytes) {
  PclDetector detector;
  detector.feed(bytes);
  return detector.found();
}

void PclDetector::feed(std::string_view bytes) {
  if (found_ || bytes.empty()) return;
  if (escLast_ && isPclParameter(bytes[0])) found_ = true;
  for (size_t pos = bytes.find(kEsc); !found_ && pos != std::string_view::npos;
       pos = bytes.find(kEsc, pos + 1)) {
    found_ = pos + 1 < bytes.size() && isPclParameter(bytes[pos + 1]);
  }
  escLast_ = bytes.back() == kEsc;
}

std::vector<PrintedPage> interpretPrinterBytes(
    std::string_view bytes, const InterpretOptions& options) {
  Charset start = holdsPclSequence(bytes) ? Charset::kRoman8 : Charset::kCp437;
  std::vector<PrintedPage> pages;
  PrinterStream printer(options, start, [&pages](PrintedPage&& page) {
    pages.push_back(std::move(page));
  });
  printer.feed(bytes);
  printer.finish();
  return pages;
}

}  // namespace render

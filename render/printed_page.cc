#include "render/printed_page.h"

#include <algorithm>
#include <utility>

#include "render/pcl_sequence.h"

namespace render {
namespace {

constexpr char kEsc = 27;
constexpr char kShiftIn = 15;         // SI: condensed print
constexpr char kDeviceControl2 = 18;  // DC2: condensed print off
constexpr int kTabColumns = 8;

// The print head and the pages it has finished.
class Printer {
 public:
  explicit Printer(const InterpretOptions& options, Charset start)
      : forced_(options.charset.has_value()),
        charset_(options.charset.value_or(start)) {}

  void run(std::string_view bytes);
  std::vector<PrintedPage> finish();

 private:
  size_t controlByte(std::string_view bytes, size_t pos);
  void apply(const PclCommand& command);
  void print(unsigned char byte);
  void lineFeed();
  void endPage();

  bool forced_;
  Charset charset_;
  int advance_ = kNormalAdvance;
  int spacing_ = kSixLinesPerInch;
  int x_ = 0;
  int top_ = 0;
  bool marked_ = false;  // the page holds a character or a line end
  PrintedLine line_;
  PrintedPage page_;
  std::vector<PrintedPage> pages_;
};

void Printer::run(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    unsigned char byte = bytes[pos];
    if (byte == kEsc) {
      EscapeSequence sequence = parseEscape(bytes, pos);
      if (sequence.complete) {
        for (const PclCommand& command : sequence.commands) apply(command);
      }
      pos = sequence.end;
    } else if (byte < 32 || byte == 127) {
      pos = controlByte(bytes, pos);
    } else {
      print(byte);
      ++pos;
    }
  }
}

// Acts on the control byte at `pos`; returns the position after it.
size_t Printer::controlByte(std::string_view bytes, size_t pos) {
  switch (bytes[pos]) {
    case '\r':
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
      advance_ = kCompressedAdvance;
      break;
    case kDeviceControl2:
      advance_ = kNormalAdvance;
      break;
    default:
      break;
  }
  return pos + 1;
}

void Printer::apply(const PclCommand& command) {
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

void Printer::print(unsigned char byte) {
  char32_t code = toUnicode(charset_, byte);
  if (code == 0) return;
  line_.glyphs.push_back(Glyph{x_, advance_, code});
  x_ += advance_;
  marked_ = true;
}

void Printer::lineFeed() {
  page_.lines.push_back(std::move(line_));
  top_ += spacing_;
  line_ = PrintedLine{top_, spacing_, {}};
  x_ = 0;
  marked_ = true;
}

void Printer::endPage() {
  if (!line_.glyphs.empty()) page_.lines.push_back(std::move(line_));
  pages_.push_back(std::move(page_));
  page_ = PrintedPage{};
  top_ = 0;
  line_ = PrintedLine{0, spacing_, {}};
  x_ = 0;
  marked_ = false;
}

std::vector<PrintedPage> Printer::finish() {
  if (marked_) endPage();
  return std::move(pages_);
}

}  // namespace

bool holdsPclSequence(std::string_view bytes) {
  for (size_t pos = bytes.find(kEsc); pos != std::string_view::npos;
       pos = bytes.find(kEsc, pos + 1)) {
    if (pos + 1 < bytes.size() && bytes[pos + 1] >= 33 &&
        bytes[pos + 1] <= 47) {
      return true;
    }
  }
  return false;
}

std::vector<PrintedPage> interpretPrinterBytes(
    std::string_view bytes, const InterpretOptions& options) {
  Charset start = holdsPclSequence(bytes) ? Charset::kRoman8 : Charset::kCp437;
  Printer printer(options, start);
  printer.run(bytes);
  return printer.finish();
}

}  // namespace render

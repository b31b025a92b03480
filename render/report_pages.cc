#include "render/report_pages.h"

#include <optional>
#include <string_view>

namespace render {
namespace {

constexpr int kLargestNumber = 99999999;

struct Box {
  int line;    // the name line
  int column;  // the column of the position number's last digit
};

// Where positions 2 to 15 stand on a chart page: a copy of the chart's own
// table, chart::PositionTable (chart/chart_page.cc), from position 2 on. The
// renderer reads printed pages only and does not link the chart code; a test
// of report_pages_test.cc lays a page out with the chart's table and finds
// every box through this copy.
constexpr Box kPositionTableCopy[] = {
    {19, 3},  {47, 3},  {12, 45}, {26, 45}, {40, 45}, {54, 45}, {8, 87},
    {16, 87}, {22, 87}, {30, 87}, {36, 87}, {44, 87}, {50, 87}, {58, 87}};
constexpr size_t kFirstOuterBox = 6;  // position 8

const std::u32string kNoLine;

const std::u32string& lineOf(const PageText& text, int line) {
  if (line < 0 || static_cast<size_t>(line) >= text.lines.size())
    return kNoLine;
  return text.lines[line];
}

char32_t at(const std::u32string& line, size_t column) {
  return column < line.size() ? line[column] : U' ';
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Reads the text at a column of one line piece by piece; every step fails
// once one has failed.
class Cursor {
 public:
  Cursor(const std::u32string& line, size_t column)
      : line_(line), pos_(column) {}

  Cursor& literal(std::u32string_view text) {
    if (!ok_) return *this;
    for (char32_t c : text) ok_ = ok_ && at(line_, pos_++) == c;
    return *this;
  }
  Cursor& number(int& value) {
    size_t start = pos_;
    long long n = 0;
    while (ok_ && isDigit(at(line_, pos_)) && n <= kLargestNumber) {
      n = n * 10 + (at(line_, pos_++) - U'0');
    }
    ok_ = ok_ && pos_ > start && n <= kLargestNumber;
    value = static_cast<int>(n);
    return *this;
  }
  Cursor& blanks(size_t least, size_t most) {
    size_t n = 0;
    for (; ok_ && n < most && at(line_, pos_) == U' '; ++n) ++pos_;
    ok_ = ok_ && n >= least;
    return *this;
  }
  // Nothing but blanks up to the end of the line.
  Cursor& end() {
    for (size_t p = pos_; ok_ && p < line_.size(); ++p) ok_ = line_[p] == U' ';
    return *this;
  }
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }

 private:
  const std::u32string& line_;
  size_t pos_;
  bool ok_ = true;
};

std::u32string trimmed(const std::u32string& line) {
  size_t first = line.find_first_not_of(U' ');
  if (first == std::u32string::npos) return U"";
  size_t last = line.find_last_not_of(U' ');
  return line.substr(first, last - first + 1);
}

// The name of person 1: columns 6 to 41 of line 31, where the template's
// dashes run on behind it, without the "-RIN" that may follow it.
std::u32string personOne(const PageText& text) {
  const std::u32string& line = lineOf(text, 31);
  std::u32string name = line.size() > 6 ? line.substr(6, 36) : U"";
  size_t end = name.find_last_not_of(U"- ");
  name.erase(end == std::u32string::npos ? 0 : end + 1);
  size_t dash = name.find_last_of(U'-');
  if (dash != std::u32string::npos && dash + 1 < name.size() &&
      name.find_first_not_of(U"0123456789", dash + 1) == std::u32string::npos) {
    name.erase(dash);
    size_t last = name.find_last_not_of(U' ');
    name.erase(last == std::u32string::npos ? 0 : last + 1);
  }
  return name;
}

void continuations(const PageText& text, std::vector<ChartReference>& out) {
  for (size_t b = kFirstOuterBox; b < std::size(kPositionTableCopy); ++b) {
    const int row = kPositionTableCopy[b].line + 1;
    const std::u32string& line = lineOf(text, row);
    if (!Cursor(line, 90).literal(U"BORN:").ok()) continue;
    size_t first = 128;
    while (first < 132 && at(line, first) == U' ') ++first;
    int chart = 0;
    Cursor digits(line, first);
    if (first == 132 || !digits.number(chart).ok()) continue;
    // "%4d" ends in column 131; a number of five digits fills 128 to 132.
    const bool aligned =
        digits.pos() == 132 || (digits.pos() == 133 && first == 128);
    if (!aligned) continue;
    const int length = static_cast<int>(digits.pos() - first);
    out.push_back({{{row, static_cast<int>(first), length}}, chart});
  }
}

void crossReferences(const PageText& text, std::vector<ChartReference>& out) {
  constexpr std::u32string_view kFirst = U"This person is the same person";
  for (const Box& box : kPositionTableCopy) {
    const int column = box.column + 10;
    const std::u32string& second = lineOf(text, box.line + 3);
    if (!Cursor(lineOf(text, box.line + 2), column).literal(kFirst).ok())
      continue;
    int position = 0;
    int chart = 0;
    Cursor c(second, column);
    c.literal(U"as no. ").number(position).literal(U" on chart no. ");
    if (!c.number(chart).ok() || at(second, c.pos()) != U' ') continue;
    const int length = static_cast<int>(c.pos()) - column;
    out.push_back({{{box.line + 2, column, static_cast<int>(kFirst.size())},
                    {box.line + 3, column, length}},
                   chart});
  }
}

void rootLine(const PageText& text, PageFacts& facts) {
  const std::u32string& line = lineOf(text, 5);
  int position = 0;
  int chart = 0;
  Cursor c(line, 0);
  c.literal(U"Number 1 on this chart is the same as no. ").number(position);
  c.blanks(1, 2).literal(U"on chart no. ").number(chart);
  if (c.ok() && at(line, c.pos()) == U' ') {
    facts.references.push_back({{{5, 0, static_cast<int>(c.pos())}}, chart});
    facts.rootChart = chart;
    facts.rootPosition = position;
  }
}

std::optional<PageFacts> chartPage(const PageText& text) {
  int chart = 0;
  if (!text.compressed ||
      !Cursor(lineOf(text, 1), 57).literal(U"PEDIGREE CHART").end().ok() ||
      !Cursor(lineOf(text, 3), 116)
           .literal(U"Chart no. ")
           .number(chart)
           .end()
           .ok()) {
    return std::nullopt;
  }
  PageFacts facts;
  facts.kind = PageKind::kChart;
  facts.chart = chart;
  facts.person = personOne(text);
  rootLine(text, facts);
  crossReferences(text, facts.references);
  continuations(text, facts.references);
  return facts;
}

std::optional<PageFacts> notesPage(const PageText& text) {
  const std::u32string heading = trimmed(lineOf(text, 0));
  PageFacts facts;
  Cursor c(heading, 0);
  c.literal(U"Page ").number(facts.notesPage);
  c.literal(U" of notes for chart no. ").number(facts.chart).end();
  if (!c.ok() || c.pos() != heading.size()) return std::nullopt;
  facts.kind = PageKind::kNotes;
  return facts;
}

// The chart number of an index line: a blank, the RIN right-aligned in
// columns 33 to 40, a blank, the chart number right-aligned in 42 to 45.
// Name bytes that print nothing move the fields left, so a few columns less
// are tried too.
std::optional<ChartReference> indexLine(const std::u32string& line, int row) {
  constexpr size_t kMostLost = 8;
  for (size_t lost = 0; lost <= kMostLost; ++lost) {
    int rin = 0;
    int chart = 0;
    Cursor c(line, 32 - lost);
    c.literal(U" ").blanks(0, 7).number(rin);
    if (!c.ok() || c.pos() != 41 - lost) continue;
    c.literal(U" ").blanks(0, 3);
    size_t first = c.pos();
    c.number(chart);
    const bool aligned =
        c.pos() == 46 - lost || (c.pos() == 47 - lost && first == 42 - lost);
    if (c.ok() && aligned && at(line, c.pos()) == U' ') {
      const int length = static_cast<int>(c.pos() - first);
      return ChartReference{{{row, static_cast<int>(first), length}}, chart};
    }
  }
  return std::nullopt;
}

std::optional<PageFacts> indexPage(const PageText& text) {
  if (trimmed(lineOf(text, 0)) != U"INDEX OF NAMES ON PEDIGREE CHART")
    return std::nullopt;
  PageFacts facts;
  facts.kind = PageKind::kIndex;
  for (size_t row = 4; row < text.lines.size(); ++row) {
    auto reference = indexLine(text.lines[row], static_cast<int>(row));
    if (reference) facts.references.push_back(*reference);
  }
  return facts;
}

}  // namespace

PageFacts recognizePage(const PageText& text) {
  if (auto facts = chartPage(text)) return *facts;
  if (auto facts = notesPage(text)) return *facts;
  if (auto facts = indexPage(text)) return *facts;
  return PageFacts{};
}

}  // namespace render

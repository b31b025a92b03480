#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "render/printed_page.h"

// Puts printed pages on sheets of paper. The print area starts 0.15 inch from
// the left edge and 0.25 inch from the top, and leaves 0.1 inch on the right
// and 0.25 inch at the bottom: a compressed chart line of 133 columns (7.98
// inch) fits the width of Letter and of A4, and 63 lines at six per inch fill
// the height of Letter exactly (A4 holds 67).
namespace render {

struct Paper {
  int width;  // dots (1/1200 inch)
  int height;
};

constexpr Paper kLetter{kDotsPerInch * 85 / 10, kDotsPerInch * 11};
constexpr Paper kA4{9921, 14031};  // 210 x 297 mm

constexpr int kLeftMargin = kDotsPerInch * 15 / 100;
constexpr int kRightMargin = kDotsPerInch / 10;
constexpr int kTopMargin = kDotsPerInch / 4;
constexpr int kBottomMargin = kDotsPerInch / 4;

// "letter" or "a4"; anything else gives nothing.
std::optional<Paper> parsePaper(std::string_view name);

int printWidth(const Paper& paper);
int printHeight(const Paper& paper);

// One side of paper: lines whose `top` is measured from the top of the print
// area, holding only the glyphs that lie wholly inside it.
struct Sheet {
  std::vector<PrintedLine> lines;
};

// Lays the lines of pages on sheets one line at a time, for pages that come
// in pieces.
class SheetLayout {
 public:
  explicit SheetLayout(const Paper& paper);
  // Starts a page: a new sheet at the end of `sheets`.
  void startPage(std::vector<Sheet>& sheets);
  // Puts the next line of the page on the last of `sheets`, or on a new one.
  void add(PrintedLine line, std::vector<Sheet>& sheets);

 private:
  int width_;
  int height_;
  int sheetTop_ = 0;  // where the last sheet begins on the page
};

// Appends the sheets of one page to `sheets`: the page starts a new sheet.
// A line that would reach below the print area goes to the top of a further
// sheet, as paper continues; glyphs that would reach past the right edge of
// the print area are cut off.
void layoutPage(PrintedPage page, const Paper& paper,
                std::vector<Sheet>& sheets);

// Every page starts a new sheet. A line that would reach below the print
// area goes to the top of a further sheet, as paper continues; glyphs that
// would reach past the right edge of the print area are cut off.
std::vector<Sheet> layoutSheets(const std::vector<PrintedPage>& pages,
                                const Paper& paper);

}  // namespace render

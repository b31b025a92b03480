/*
 * Checks how layoutSheets breaks pages into sheets and cuts long lines, using pages of evenly
 * spaced x glyphs from pageOf. The expected counts follow from the print areas of Letter and A4,
 * so a change of margin or pitch can move them.
 */
#include "render/sheet_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace render {
namespace {

// A page of `count` lines at six per inch, each of `width` characters of
// pitch `advance`.
PrintedPage pageOf(int count, int width, int advance) {
  PrintedPage page;
  for (int i = 0; i < count; ++i) {
    PrintedLine line{i * kSixLinesPerInch, kSixLinesPerInch, {}};
    for (int c = 0; c < width; ++c)
      line.glyphs.push_back({c * advance, advance, U'x'});
    page.lines.push_back(line);
  }
  return page;
}

TEST(LayoutSheets, ChartPageFitsLetterAndA4) {
  for (const Paper& paper : {kLetter, kA4}) {
    std::vector<Sheet> sheets =
        layoutSheets({pageOf(63, 133, kCompressedAdvance)}, paper);
    // ASSERT ends the test on a mismatch, before the indexing below could run past the end.
    ASSERT_EQ(1u, sheets.size());
    ASSERT_EQ(63u, sheets[0].lines.size());
    EXPECT_EQ(62 * kSixLinesPerInch, sheets[0].lines[62].top);
    EXPECT_EQ(133u, sheets[0].lines[62].glyphs.size());
  }
}

TEST(LayoutSheets, LongPageContinuesOnTheNextSheet) {
  struct Case {
    Paper paper;
    int lines;
    size_t sheets;
    size_t onLast;
  };
  // Letter holds 63 lines, so 126 fill two sheets and the 127th opens a third. On A4, 67 lines
  // take 13400 of 13431 dots.
  const Case cases[] = {
      {kLetter, 64, 2, 1}, {kLetter, 126, 2, 63}, {kLetter, 127, 3, 1},
      {kA4, 67, 1, 67},    {kA4, 68, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<Sheet> sheets =
        layoutSheets({pageOf(c.lines, 1, kNormalAdvance)}, c.paper);
    ASSERT_EQ(c.sheets, sheets.size());
    EXPECT_EQ(c.onLast, sheets.back().lines.size());
    // The first line of a further sheet is measured anew from that sheet's top.
    EXPECT_EQ(0, sheets.back().lines[0].top);
  }
}

// The empty page still gets a sheet, because the sheet is started before any line is added.
TEST(LayoutSheets, EveryPageStartsASheetAndLongLinesAreCut) {
  std::vector<Sheet> sheets =
      layoutSheets({pageOf(1, 200, kNormalAdvance), PrintedPage{},
                    pageOf(1, 200, kCompressedAdvance)},
                   kA4);
  ASSERT_EQ(3u, sheets.size());
  EXPECT_EQ(80u, sheets[0].lines[0].glyphs.size());  // 8.0 of 8.02 inch
  EXPECT_TRUE(sheets[1].lines.empty());
  EXPECT_EQ(133u, sheets[2].lines[0].glyphs.size());
  EXPECT_EQ(82u, layoutSheets({pageOf(1, 200, kNormalAdvance)}, kLetter)[0]
                     .lines[0]
                     .glyphs.size());
}

}  // namespace
}  // namespace render

/*
 * Builds the blank chart page at compile time from a compact table of texts and columns, and lays
 * fields over copies of it. A caller resets a page, places its texts, then writes it out;
 * resetting later would wipe what was placed. Each line's stored length and its NUL have to agree,
 * since the length steers overlaying and copying while the trim step looks for the NUL. Writing
 * trims a copy, so the page itself stays whole.
 */
#include "chart/chart_page.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace chart {
namespace {

// A text of a template line at its starting column. With `lastColumn` set,
// the single character of `text` fills every column through `lastColumn`.
struct TemplateText {
  int16_t column;
  const char* text;
  int16_t lastColumn = -1;
};

struct TemplateLine {
  int16_t length;
  TemplateText texts[4];
};

// The page, line by line: full length (trailing blanks included) and texts.
constexpr TemplateLine kTemplateLines[kChartLines] = {
    {0, {}},
    {71, {{57, "PEDIGREE CHART"}}},
    {77, {}},
    {121, {}},
    {77, {}},
    {77, {}},
    {77, {}},
    {77, {}},
    {130, {{87, "8"}, {89, "-", 129}}},
    {130, {{88, "| BORN:"}}},
    {100, {{88, "| PLACE:"}}},  // 10
    {100, {{88, "| MARR:"}}},
    {100, {{45, "4"}, {47, "-", 87}, {88, "| PLACE:"}}},
    {100, {{46, "| BORN:"}, {88, "| DIED:"}}},
    {100, {{46, "| PLACE:"}, {88, "| PLACE:"}}},
    {89, {{46, "| MARR:"}, {88, "|"}}},
    {130, {{46, "| PLACE:"}, {87, "9"}, {89, "-", 129}}},
    {130, {{46, "| DIED:"}, {90, "BORN:"}}},
    {100, {{46, "| PLACE:"}, {90, "PLACE:"}}},
    {100, {{3, "2"}, {5, "-", 45}, {46, "|"}, {90, "DIED:"}}},
    {100, {{4, "| BORN:"}, {46, "|"}, {90, "PLACE:"}}},  // 20
    {47, {{4, "| PLACE:"}, {46, "|"}}},
    {130, {{4, "| MARR:"}, {46, "|"}, {86, "10"}, {89, "-", 129}}},
    {130, {{4, "| PLACE:"}, {46, "|"}, {88, "| BORN:"}}},
    {100, {{4, "| DIED:"}, {46, "|"}, {88, "| PLACE:"}}},
    {100, {{4, "| PLACE:"}, {46, "|"}, {88, "| MARR:"}}},
    {100, {{4, "|"}, {45, "5"}, {47, "-", 87}, {88, "| PLACE:"}}},
    {100, {{4, "|"}, {48, "BORN:"}, {88, "| DIED:"}}},
    {100, {{4, "|"}, {48, "PLACE:"}, {88, "| PLACE:"}}},
    {89, {{4, "|"}, {48, "DIED:"}, {88, "|"}}},
    {130, {{4, "|"}, {48, "PLACE:"}, {86, "11"}, {89, "-", 129}}},  // 30
    {130, {{3, "1"}, {5, "-", 42}, {90, "BORN:"}}},
    {100, {{4, "| BORN:"}, {90, "PLACE:"}}},
    {100, {{4, "| PLACE:"}, {90, "DIED:"}}},
    {100, {{4, "| MARR:"}, {90, "PLACE:"}}},
    {17, {{4, "| PLACE:"}}},
    {130, {{4, "| DIED:"}, {86, "12"}, {89, "-", 129}}},
    {130, {{4, "| PLACE:"}, {88, "| BORN:"}}},
    {100, {{4, "|"}, {5, "-", 45}, {88, "| PLACE:"}}},
    {100, {{4, "| Spouse"}, {88, "| MARR:"}}},
    {100, {{4, "|"}, {45, "6"}, {47, "-", 87}, {88, "| PLACE:"}}},  // 40
    {100, {{4, "|"}, {46, "| BORN:"}, {88, "| DIED:"}}},
    {100, {{4, "|"}, {46, "| PLACE:"}, {88, "| PLACE:"}}},
    {89, {{4, "|"}, {46, "| MARR:"}, {88, "|"}}},
    {130, {{4, "|"}, {46, "| PLACE:"}, {86, "13"}, {89, "-", 129}}},
    {130, {{4, "|"}, {46, "| DIED:"}, {90, "BORN:"}}},
    {100, {{4, "|"}, {46, "| PLACE:"}, {90, "PLACE:"}}},
    {99, {{3, "3"}, {5, "-", 45}, {46, "|"}, {90, "DIED:"}}},
    {100, {{6, "BORN:"}, {46, "|"}, {90, "PLACE:"}}},
    {47, {{6, "PLACE:"}, {46, "|"}}},
    {130, {{6, "DIED:"}, {46, "|"}, {86, "14"}, {89, "-", 129}}},  // 50
    {130, {{6, "PLACE:"}, {46, "|"}, {88, "| BORN:"}}},
    {100, {{46, "|"}, {88, "| PLACE:"}}},
    {99, {{46, "|"}, {88, "| MARR:"}}},
    {100, {{45, "7"}, {47, "-", 87}, {88, "| PLACE:"}}},
    {99, {{48, "BORN:"}, {88, "| DIED:"}}},
    {100, {{48, "PLACE:"}, {88, "| PLACE:"}}},
    {89, {{3, "Name and address of submitter:"}, {48, "DIED:"}, {88, "|"}}},
    {130, {{48, "PLACE:"}, {86, "15"}, {89, "-", 129}}},
    {130, {{90, "BORN:"}}},
    {100, {{90, "PLACE:"}}},  // 60
    {99, {{90, "DIED:"}}},
    {100, {{3, "Phone:"}, {90, "PLACE:"}}},
};

constexpr void layTemplateText(char* line, const TemplateText& item) {
  // The last column is included: 89 through 129 gives 41 dashes, filling a 130-column line to its
  // end.
  if (item.lastColumn >= 0) {
    for (int c = item.column; c <= item.lastColumn; ++c) line[c] = item.text[0];
    return;
  }
  for (int i = 0; item.text[i] != '\0'; ++i)
    line[item.column + i] = item.text[i];
}

constexpr ChartPage buildChartTemplate() {
  // The zeros from this initialisation are what ends each line, as no later step of the build
  // writes a NUL.
  ChartPage page{};
  for (int l = 0; l < kChartLines; ++l) {
    const TemplateLine& source = kTemplateLines[l];
    char* line = page.lines[l];
    // Blanks go in before the texts, so a line keeps its full length even where its last text
    // stops short.
    for (int c = 0; c < source.length; ++c) line[c] = ' ';
    for (const TemplateText& item : source.texts) {
      if (item.text != nullptr) layTemplateText(line, item);
    }
    page.lengths[l] = source.length;
  }
  return page;
}

}  // namespace

// Because this is constexpr, a template text that ran outside its line buffer would fail to
// compile; one that merely passes its line's stated length would not.
constexpr ChartPage ChartTemplate = buildChartTemplate();

constexpr PositionEntry PositionTable[kPositions] = {
    {31, 3},  {19, 3},  {47, 3},  {12, 45}, {26, 45},
    {40, 45}, {54, 45}, {8, 87},  {16, 87}, {22, 87},
    {30, 87}, {36, 87}, {44, 87}, {50, 87}, {58, 87},
};

const PositionEntry& positionEntry(int position) {
  return PositionTable[position - 1];
}

void resetChartPage(ChartPage& page) { page = ChartTemplate; }

int placeText(ChartPage& page, int line, int column, const char* text,
              int maxCount) {
  if (line < 0 || line >= kChartLines || column < 0 || column >= kLineCapacity)
    return 0;
  // Has to come before the cast below, where a negative count would turn into a huge size.
  if (maxCount <= 0) return 0;
  size_t limit =
      static_cast<size_t>(std::min(maxCount, kLineCapacity - column));
  // Looks at no more than limit bytes, so the text needs a NUL only if it is shorter than that.
  size_t n = strnlen(text, limit);
  // Leaves before the blank fill, so an empty text beyond the line's end does not lengthen the
  // line.
  if (n == 0) return 0;
  char* buffer = page.lines[line];
  int length = page.lengths[line];
  // A column beyond the line's end is reached through blanks, so the line
  // never holds its terminator in the middle.
  if (column > length)
    std::memset(buffer + length, ' ', static_cast<size_t>(column - length));
  std::memcpy(buffer + column, text, n);
  int end = column + static_cast<int>(n);
  if (end > length) {
    buffer[end] = '\0';
    page.lengths[line] = static_cast<int16_t>(end);
  }
  return static_cast<int>(n);
}

void writeChartPage(const ChartPage& page, platform::FileWriter& stream) {
  char line[kLineCapacity + 1];
  for (int l = 0; l < kChartLines; ++l) {
    size_t length =
        static_cast<size_t>(std::clamp<int>(page.lengths[l], 0, kLineCapacity));
    std::memcpy(line, page.lines[l], length);
    line[length] = '\0';
    trimTrailingBlanks(line);
    stream.write(std::string_view(line));
    stream.put('\n');
  }
}

char* trimTrailingBlanks(char* text) {
  // Stopping at one character means a line of 77 blanks is written as a single blank, while an
  // empty line stays empty.
  size_t length = std::strlen(text);
  while (length > 1 && text[length - 1] == ' ') --length;
  text[length] = '\0';
  return text;
}

}  // namespace chart

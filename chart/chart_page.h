#pragma once

#include <cstdint>

#include "platform/file_stream.h"

// The chart page: one pedigree chart is one page of 63 text lines, the boxes
// of fifteen persons over four generations. The page starts as a copy of the
// fixed template and every field is laid over it with placeText.
namespace chart {

constexpr int kChartLines = 63;
// The longest text a page line can hold; every buffer has one more byte for
// the terminating NUL.
constexpr int kLineCapacity = 169;
constexpr int kPositions = 15;

// 63 line buffers, each a NUL-terminated text of at most kLineCapacity
// characters, with its length kept beside it. Copying a page is a plain copy.
struct ChartPage {
  char lines[kChartLines][kLineCapacity + 1];
  int16_t lengths[kChartLines];
};

// The 63 template lines, numbered 0 to 62, trailing blanks included.
extern const ChartPage ChartTemplate;

// Where a position stands: the template line of its name line and the column
// of the last digit of its position number there.
struct PositionEntry {
  int16_t line;
  int16_t column;
};

// Entry p - 1 belongs to position p (1 to 15).
extern const PositionEntry PositionTable[kPositions];

// Requires: 1 <= position <= 15.
const PositionEntry& positionEntry(int position);

// Sets every line of the page to its template line.
void resetChartPage(ChartPage& page);

// Lays at most `maxCount` characters of `text` into `line` from `column` on,
// replacing what stands there. When the line ended inside the replaced
// columns it now ends after the last character laid in; otherwise its length
// stays. An empty text changes nothing. A line outside 0..62 or a negative
// column changes nothing; a column past the line's end is reached through
// blanks; nothing is ever written past kLineCapacity characters. Gives the
// number of characters laid in.
int placeText(ChartPage& page, int line, int column, const char* text,
              int maxCount);

// Writes lines 0 to 62, each without its trailing blanks (but never shorter
// than one character unless empty) and followed by "\n".
void writeChartPage(const ChartPage& page, platform::FileWriter& stream);

// Removes trailing blanks from `text` in place, never its first character; an
// empty text stays empty. Returns `text`.
char* trimTrailingBlanks(char* text);

}  // namespace chart

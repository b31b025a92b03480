#pragma once

#include <cstdint>

#include "platform/file_stream.h"

// The description of one sort job and the record callbacks with their
// defaults.
//
// Every record lies in memory as a run of bytes; a text record is a
// NUL-terminated string.
namespace fsort {

// Orders two records. Both arguments are addresses of record pointers
// (const char* const*), as a quicksort comparison receives them. Negative:
// the first sorts before the second; zero: equal; positive: after. As a
// duplicate test, nonzero means the records differ.
using CompareFn = int16_t (*)(const void* first, const void* second);

// Reads the next record into `dest`, which has room for `maxRecLen` bytes.
// Returns the bytes the record occupies there (1 to maxRecLen), or 0 at the
// end of the input.
using ReadFn = uint16_t (*)(platform::FileReader& stream, char* dest,
                            uint16_t maxRecLen);

// Writes one record to the output stream; the result is not used.
using WriteFn = int (*)(platform::FileWriter& stream, const char* record);

// Room for a path of any length the system accepts, and its NUL.
constexpr int kNameSize = 4096;
constexpr uint16_t kDefaultMaxRecLen = 134;
// The work area of the default line reader, so its largest maxRecLen.
constexpr uint16_t kLineAreaSize = 1024;

struct SortParams {
  char inName[kNameSize];   // must be given
  char outName[kNameSize];  // empty: the result goes to standard output
  CompareFn compare;        // absent: defCompare
  ReadFn readRec;           // absent: defReadLine
  WriteFn writeRec;         // absent: defWriteLine
  CompareFn dupCompare;     // absent: defCompare; used only with `unique`
  int16_t binary;           // nonzero: every sort file is binary, else text
  int16_t fixedLen;         // kept for callers; the sort does not read it
  uint16_t maxRecLen;       // largest record in bytes; 0: 134
  int16_t quiet;            // nonzero: failures return errno, silently
  int16_t unique;           // nonzero: drop a record equal to the one before it
};

// Clears every field: names empty, callbacks absent, numbers and flags 0.
void initSortParams(SortParams& params);

// Compares two NUL-terminated records byte by byte as unsigned values;
// returns -1, 0 or 1.
int16_t defCompare(const void* first, const void* second);

// Reads one line of at most maxRecLen - 1 characters, line end included, and
// stores its text without the line end, NUL-terminated. A longer line comes
// in pieces, each a record; a piece of exactly maxRecLen - 1 characters takes
// a line end that follows it directly. A last line without a line end is a
// record with all its characters. Returns the characters taken, line end
// included, or the text's length + 1 when no line end ends it.
uint16_t defReadLine(platform::FileReader& stream, char* dest,
                     uint16_t maxRecLen);

// Writes the record's text and one line end; returns 1.
int defWriteLine(platform::FileWriter& stream, const char* record);

}  // namespace fsort

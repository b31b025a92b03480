/*
 * Copies the sorted index lines into a paged report and tells the listener where each page and
 * name line lies in it. The RIN and chart number are read back from the fixed columns of each
 * line. Positions come from the output stream before and after a write, not from counting
 * characters. A page's lines are announced before the page itself, whose end is known only after
 * its eject.
 */
#include "run/name_index.h"

#include "chart/printer.h"
#include "chart/text_line.h"
#include "platform/fatal.h"

namespace run {

int printIndexHeader(platform::FileWriter& stream) {
  stream.write("                        INDEX OF NAMES ON PEDIGREE CHART\n");
  stream.write(
      "========================================================================"
      "========\n");
  stream.write(
      "Name                                  RIN Chrt           Born           "
      "Died\n");
  stream.write(
      "------------------------------------------------------------------------"
      "--------\n");
  // Must match the number of lines written above, because the page length is counted from it.
  return 4;
}

namespace {

// The decimal number in `text` after blanks; 0 for none.
long numberIn(std::string_view text) {
  long value = 0;
  bool digits = false;
  for (char c : text) {
    if (c == ' ' && !digits) continue;
    // A minus sign stops the scan too, so "  -5" gives 0.
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    digits = true;
    // Stops a long run of digits at nine at most, which fits even a 32-bit `long`.
    if (value > 99999999) break;
  }
  return value;
}

}  // namespace

IndexLineRecord indexLineFields(std::string_view line) {
  // "%-32.32s %8u %4d ...": the RIN in columns 33 to 40, the chart in 42
  // to 45.
  IndexLineRecord record;
  // The chart field ends at offset 45, so a line needs 46 characters to hold both numbers.
  if (line.size() < 46) return record;
  const long rin = numberIn(line.substr(33, 8));
  const long chartNo = numberIn(line.substr(42, 4));
  // A number too large for its type is left out rather than wrapped: 70000 would turn into RIN
  // 4464.
  if (rin <= 65535) record.rin = static_cast<uint16_t>(rin);
  if (chartNo <= 32767) record.chart = static_cast<int16_t>(chartNo);
  return record;
}

void writeIndexPages(const chart::RunSettings& settings,
                     platform::Console& console, const chart::WorkFolder& work,
                     RunListener& listener) {
  auto out = platform::FileWriter::create(
      work.path(kIndexReportName), platform::FileMode::kText, {}, *work.calls);
  if (!out.isOpen()) {
    console.errf("Unable to open output file %s. Aborting\n", kIndexReportName);
    platform::fatal(-1);
  }
  auto in = platform::FileReader::open(work.path(kSortedIndexName),
                                       platform::FileMode::kText);
  if (!in.isOpen()) {
    console.err("Unable to open temporary index file. Aborting\n");
    platform::fatal(-1);
  }
  chart::ByteRange page;
  int32_t pageNo = 1;
  const int headingLines = printIndexHeader(out);
  int lines = headingLines;
  char line[256];
  while (chart::readTextLine(line, sizeof line, in)) {
    // Tested before a line is written, so a page is ejected only when another line needs room: 51
    // names fill one page and the 52nd opens page 2.
    if (lines >= headingLines + kIndexNameLines) {
      chart::pageEject(out, settings);
      // Taken after the eject, so the eject's bytes belong to the page they end and the next page
      // begins right behind them.
      page.end = out.position();
      listener.indexPage(page);
      page.begin = page.end;
      ++pageNo;
      lines = printIndexHeader(out);
    }
    IndexLineRecord record = indexLineFields(line);
    record.page = pageNo;
    record.line.begin = out.position();
    out.write(line);
    out.put('\n');
    record.line.end = out.position();
    listener.indexLine(record);
    ++lines;
  }
  // Also reached with no name lines at all, which gives one page with just its heading.
  chart::pageEject(out, settings);
  page.end = out.position();
  listener.indexPage(page);
  in.close();
  if (!out.close()) chart::writeFailure(console, kIndexReportName, out.error());
}

}  // namespace run

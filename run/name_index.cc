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
  return 4;
}

void writeIndexPages(const chart::RunSettings& settings,
                     platform::Console& console,
                     const chart::WorkFolder& work) {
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
  const int headingLines = printIndexHeader(out);
  int lines = headingLines;
  char line[256];
  while (chart::readTextLine(line, sizeof line, in)) {
    if (lines >= headingLines + kIndexNameLines) {
      chart::pageEject(out, settings);
      lines = printIndexHeader(out);
    }
    out.write(line);
    out.put('\n');
    ++lines;
  }
  chart::pageEject(out, settings);
  in.close();
  if (!out.close()) chart::writeFailure(console, kIndexReportName, out.error());
}

}  // namespace run

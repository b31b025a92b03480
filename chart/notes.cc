#include "chart/notes.h"

#include <cstring>
#include <string_view>

#include "chart/chart_page.h"
#include "chart/printer.h"
#include "chart/text_line.h"
#include "paf/names.h"
#include "paf/records.h"
#include "platform/fatal.h"
#include "platform/format.h"

namespace chart {
namespace {

constexpr const char* kLineBreak = "\n  ";

}  // namespace

void writePersonNotes(int i, uint16_t rin, platform::FileWriter& notes,
                      paf::PafFileSet& files, ChainGuard& guard) {
  paf::IndividualRecord person;
  paf::readIndividual(files, rin, person);
  if (person.sex == 'D' || person.firstNote == 0) return;

  char line[paf::kTextBufferSize + 16];
  line[0] = '\n';
  paf::formatNameGivenFirst(line + 1, files, person);
  char* out = line + 1 + std::strlen(line + 1);
  out = platform::putText(out, " [");
  out = platform::putDecimal(out, i + 1);
  *out++ = ']';
  notes.write(std::string_view(line, static_cast<size_t>(out - line)));

  int32_t c = 0;
  bool lineBroken = false;
  guard.startChain();
  paf::NoteRecord note;
  for (uint16_t n = person.firstNote; n != 0; n = note.nextNote) {
    if (guard.passed(n)) {
      files.console().errf("Note chain of RIN %u loops at record %u\n",
                           static_cast<unsigned>(rin),
                           static_cast<unsigned>(n));
      break;
    }
    paf::readNote(files, n, note);
    const uint8_t* const text = note.text;
    for (size_t at = 0; at < sizeof note.text; ++at) {
      const uint8_t byte = text[at];
      if (byte > 1) {
        // A run of plain characters goes out in one piece.
        size_t end = at + 1;
        while (end < sizeof note.text && text[end] > 1) ++end;
        notes.write(std::string_view(reinterpret_cast<const char*>(text + at),
                                     end - at));
        c += static_cast<int32_t>(end - at);
        at = end - 1;
      } else if (byte == 1 && c == 0) {
        notes.write(kLineBreak);
        lineBroken = true;
        c = 1;
      } else if (byte != 0) {
        notes.put(static_cast<char>(byte));
        ++c;
      } else if (c == 0) {
        c = 1;
      } else if (c == 1) {
        c = 0;
        break;  // the rest of this record is skipped
      } else {
        notes.write(kLineBreak);
        c = 0;
      }
    }
  }
  if (!lineBroken) notes.put('\n');
}

void writeNotesPages(platform::FileWriter& report, const RunSettings& settings,
                     const RunState& state, platform::Console& console) {
  if (settings.showNotes == 0) return;
  auto notes =
      platform::FileReader::open(kNotesFileName, platform::FileMode::kText);
  if (!notes.isOpen()) {
    console.err("Unable to open temporary note file. Aborting\n");
    platform::fatal(-1);
  }
  int page = 1;
  int32_t lines = 0;
  char line[255];
  while (readTextLine(line, sizeof line, notes)) {
    if (lines > RunSettings::notesPageLines) {
      pageEject(report, settings);
      lines = 0;
      ++page;
    }
    if (lines == 0) {
      report.printf(
          "                                  Page %d of notes for chart no. "
          "%d\n\n",
          page, state.currentChartNo);
      lines += 2;
    }
    report.write(trimTrailingBlanks(line));
    report.put('\n');
    ++lines;
  }
  if (lines != 0) pageEject(report, settings);
}

}  // namespace chart

/*
 * Gathers persons' notes in a work file and later copies that file into the report as numbered
 * pages. The first function appends one person at a time under a name line; the second reads the
 * collected file back, so it belongs after the last person has been written. Besides the report
 * text, it hands the caller the byte range of each page.
 */
#include "chart/notes.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "chart/chart_page.h"
#include "chart/printer.h"
#include "chart/text_line.h"
#include "paf/names.h"
#include "paf/note_walk.h"
#include "paf/records.h"
#include "platform/fatal.h"
#include "platform/format.h"

namespace chart {
namespace {

constexpr const char* kLineBreak = "\n  ";

// Writes the note walk into the notes file: a line break starts a new line
// indented by two blanks, a newline byte goes out as it stands.
class NotesFileWriter : public paf::NoteVisitor {
 public:
  explicit NotesFileWriter(platform::FileWriter& notes) : notes_(notes) {}

  void text(std::string_view bytes) override { notes_.write(bytes); }
  void lineBreak(paf::NoteBreak kind) override {
    if (kind == paf::NoteBreak::kNewline) {
      notes_.put('\n');
      return;
    }
    notes_.write(kLineBreak);
    // Stays set for the rest of the person's notes, even if more text follows.
    if (kind == paf::NoteBreak::kEmptyLine) emptyLineWritten_ = true;
  }
  bool emptyLineWritten() const { return emptyLineWritten_; }

 private:
  platform::FileWriter& notes_;
  bool emptyLineWritten_ = false;
};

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

  NotesFileWriter writer(notes);
  paf::NoteWalk walk(writer);
  guard.startChain();
  paf::NoteRecord note;
  // Number 0 ends the chain. The step reads the next number from the record that the body has just
  // filled.
  for (uint16_t n = person.firstNote; n != 0; n = note.nextNote) {
    // Tested before the record is read, so its text is not written a second time; what was written
    // before stays.
    if (guard.passed(n)) {
      paf::Problem problem;
      problem.kind = paf::Problem::Kind::kNoteChainLoop;
      problem.rin = rin;
      problem.record = n;
      files.report(std::move(problem));
      break;
    }
    paf::readNote(files, n, note);
    walk.walkRecord(note.text);
  }
  // The notes end with a line end unless the walk wrote an empty line
  // anywhere in them.
  if (!writer.emptyLineWritten()) notes.put('\n');
}

void writeNotesPages(platform::FileWriter& report, const RunSettings& settings,
                     const RunState& state, platform::Console& console,
                     const std::string& notesPath,
                     std::vector<ByteRange>& pages) {
  if (settings.showNotes == 0) return;
  auto notes = platform::FileReader::open(notesPath, platform::FileMode::kText);
  if (!notes.isOpen()) {
    console.err("Unable to open temporary note file. Aborting\n");
    platform::fatal(-1);
  }
  int page = 1;
  int32_t lines = 0;
  char line[255];
  while (readTextLine(line, sizeof line, notes)) {
    // The count includes the two heading lines: a limit of 55, for example, is passed after 54
    // lines of notes. Testing only once another line has been read avoids an empty last page.
    if (lines > RunSettings::notesPageLines) {
      pageEject(report, settings);
      // Taken after the eject, so the range includes the form feed.
      pages.back().end = report.position();
      lines = 0;
      ++page;
    }
    if (lines == 0) {
      pages.push_back(ByteRange{report.position(), 0});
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
  // Zero here means the file was empty and no page range exists to be closed.
  if (lines != 0) {
    pageEject(report, settings);
    pages.back().end = report.position();
  }
}

}  // namespace chart

#pragma once
// What the stages of the GEDCOM tools find on their way: problems of the
// file the reader reads, what the import cannot put into a PAF database as
// it stands, what the export has to leave out. A stage hands every finding
// to a Reporter as data (line, xref, kind, text) and goes on; it prints
// nothing. The command prints the reports, in the words and order of its
// own output (paf-import's import-report.txt and summary, paf-export's
// warnings).
//
// Usage:
//   gedcom::Reporter reporter;
//   reporter.add(ReportKind::kNameCut, 12, "@I1@", "name \"...\" kept as ...");
//   for (const gedcom::Report& report : reporter.reports()) { print it }

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gedcom {

enum class ReportKind : std::uint8_t {
  // The reader: the bytes and lines of the file.
  kInvalidByte,    // a byte (or UTF-16 unit) the encoding does not define
  kNotAscii,       // a file said to be ASCII holds bytes above 0x7F
  kBadLine,        // a line that is no GEDCOM line, or cannot stand there
  kLevelJump,      // a level more than one below the line above
  kBadXref,        // a record named @VOID@
  kDuplicateXref,  // two records of one cross-reference
  kAfterTrailer,   // lines after TRLR
  kCutFile,        // no TRLR: the file may be cut short
  // The import: what a PAF database cannot hold as the file has it.
  kTransliterated,     // letters outside code page 437, spelled otherwise
  kControlCharacter,   // control characters in a text
  kUnknownCharacter,   // characters code page 437 cannot spell
  kNameCut,            // a name piece longer than a PAF piece
  kPlaceCut,           // a place level longer than a PAF piece
  kPlaceLevels,        // a place of more than four levels
  kDate,               // a date the packed form cannot hold exactly
  kDanglingPointer,    // a pointer to no record of its kind
  kPersonListedTwice,  // a family that lists a person twice
  kInconsistentLink,   // FAMS to a family that does not list the person
  kOwnAncestor,        // parents that would make a person their own ancestor
  kSourceDropped,      // citations left out: the note records are full
  kFactDropped,        // facts left out: the note records are full
  // The export: what a damaged PAF database makes it leave out.
  kUnreadableFile,           // a PAF file that cannot be read
  kPersonsMissing,           // indiv2.dat holds fewer persons than it names
  kReplacedControls,         // control bytes in texts, written as U+FFFD
  kNameRecordPastEnd,        // a piece past the end of name2.dat
  kIndividualRecordPastEnd,  // a person past the end of indiv2.dat
  kMarriageRecordPastEnd,    // a marriage past the end of marr2.dat
  kNoteRecordPastEnd,        // a note past the end of notes2.dat
  kForeignMarriage,  // a marriage of a person's chain that does not name them
  kAbsentPartner,    // a partner who is no person of the file
  kLoop,             // a chain of marriages or notes that loops
};
inline constexpr std::size_t kReportKinds =
    static_cast<std::size_t>(ReportKind::kLoop) + 1;

// The short name of a kind, as reports name it: "invalid byte", "name cut".
std::string_view kindName(ReportKind kind);

struct Report {
  std::uint32_t line = 0;  // 1-based line of the GEDCOM file; 0 for none
  std::string xref;        // the record it concerns ("@I1@"), or ""
  ReportKind kind = ReportKind::kBadLine;
  std::string text;  // what happened, in words
};

class Reporter {
 public:
  static constexpr std::size_t kKeepAll =
      std::numeric_limits<std::size_t>::max();

  // Keeps the first `keptPerKind` reports of each kind; the ones after are
  // only counted (a damaged file may give one for every byte).
  explicit Reporter(std::size_t keptPerKind = kKeepAll)
      : keptPerKind_(keptPerKind) {}

  void add(ReportKind kind, std::uint32_t line, std::string_view xref,
           std::string text);
  void add(ReportKind kind, std::uint32_t line, std::string text) {
    add(kind, line, {}, std::move(text));
  }

  // False when the next report of this kind would only be counted, so that
  // a caller can skip making its text.
  bool keeps(ReportKind kind) const { return count(kind) < keptPerKind_; }

  // The kept reports in the order they were added.
  const std::vector<Report>& reports() const { return reports_; }
  // How many reports of this kind were added, kept or not.
  std::size_t count(ReportKind kind) const {
    return counts_[static_cast<std::size_t>(kind)];
  }
  // The kinds that were reported, in the order of their first report.
  const std::vector<ReportKind>& kinds() const { return kinds_; }
  std::size_t keptPerKind() const { return keptPerKind_; }
  bool empty() const { return kinds_.empty(); }

 private:
  std::size_t keptPerKind_;
  std::vector<Report> reports_;
  std::vector<ReportKind> kinds_;
  std::array<std::size_t, kReportKinds> counts_{};  // by kind
};

}  // namespace gedcom

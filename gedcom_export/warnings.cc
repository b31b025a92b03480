/*
 * Sorts the warnings of the database reads into report kinds and renders a reporter's contents as
 * the text to print. ReadReports passes each warning to a reporter it shares with its creator;
 * warningText reads that reporter's kept reports and counts, so a warning added after the call is
 * not in the text.
 */
#include "gedcom_export/warnings.h"

#include "paf/file_table.h"

namespace gedcom_export {
namespace {

using gedcom::ReportKind;

// What the closing line of each counted kind counts, in the order printed.
struct KindTotal {
  ReportKind kind;
  const char* total;
};
// A kind not listed here, such as kUnreadableFile, gets no closing line however often it arises.
constexpr KindTotal kKindTotals[] = {
    {ReportKind::kNameRecordPastEnd, "records past the end of name2.dat"},
    {ReportKind::kIndividualRecordPastEnd,
     "records past the end of indiv2.dat"},
    {ReportKind::kMarriageRecordPastEnd, "records past the end of marr2.dat"},
    {ReportKind::kNoteRecordPastEnd, "records past the end of notes2.dat"},
    {ReportKind::kForeignMarriage,
     "marriages on chains of persons they do not name"},
    {ReportKind::kAbsentPartner,
     "partners left out who are no person of the file"},
    {ReportKind::kLoop, "chains that loop"},
};

// An unreadable file is one kind whichever file it is; for other warnings the file decides.
gedcom::ReportKind kindOf(const paf::ReadWarning& warning) {
  if (warning.kind == paf::ReadWarning::Kind::kUnreadableFile) {
    return ReportKind::kUnreadableFile;
  }
  switch (warning.file) {
    case paf::kNameFile:
      return ReportKind::kNameRecordPastEnd;
    case paf::kIndividualFile:
      return ReportKind::kIndividualRecordPastEnd;
    case paf::kMarriageFile:
      return ReportKind::kMarriageRecordPastEnd;
    default:  // notes2.dat; namadd2.dat is not read
      return ReportKind::kNoteRecordPastEnd;
  }
}

}  // namespace

void ReadReports::warn(const paf::ReadWarning& warning) {
  const ReportKind kind = kindOf(warning);
  // A damaged file gives a warning for every record: words only for the
  // ones that are kept.
  warnings_.add(kind, 0, warnings_.keeps(kind) ? warning.text() : "");
}

std::string warningText(const gedcom::Reporter& warnings) {
  std::string out;
  for (const gedcom::Report& report : warnings.reports()) {
    out += "paf-export: " + report.text + "\n";
  }
  for (const KindTotal& entry : kKindTotals) {
    const std::size_t count = warnings.count(entry.kind);
    // The count includes the reports printed above: with 5 kept, five of a kind add no line, while
    // six print five and then "6 ... in all".
    if (count > warnings.keptPerKind()) {
      out += "paf-export: " + std::to_string(count) + " " + entry.total +
             " in all\n";
    }
  }
  return out;
}

}  // namespace gedcom_export

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gedcom/reporter.h"

// What one import lost: what the reader found in the file and what did not
// fit into the database, as values (kind, line, xref, words), and as
// paf-import writes them, import-report.txt and the summary on standard
// error.
//
// The entries are the reader's reports first, kind by kind in the order each
// kind first arose, every kind the reader stopped keeping closed by one entry
// "N more of this kind" (line 0) that stands for the rest; then the import's
// own reports as they arose. They are listed in the order of the file: by
// line, entries of line 0 last, entries of one line in the order above.
namespace gedcom_import {

struct Loss {
  gedcom::ReportKind kind = gedcom::ReportKind::kBadLine;
  std::uint32_t line = 0;  // of the GEDCOM file; 0 for none
  std::string xref;        // the record it concerns, or ""
  std::string text;        // what was lost, on one line
  std::size_t count = 1;   // the reports it stands for ("N more": N)
};

// A kind and how many reports of it there were, entries of "N more"
// counted as N.
struct KindCount {
  gedcom::ReportKind kind;
  std::size_t count;
};

class ImportReport {
 public:
  ImportReport() = default;
  ImportReport(const gedcom::Reporter& reading, const gedcom::Reporter& import);

  // The entries, in file order; an entry for several counts once in size().
  const std::vector<Loss>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Every kind with its count, in the order each kind first arises in
  // entries().
  std::vector<KindCount> byKind() const;

  // Replaces the text of every entry that `concerns` names by `why`: what
  // was lost of a record that is not to be shown stays out of the report.
  void withholdText(const std::function<bool(const Loss&)>& concerns,
                    const std::string& why);

  // import-report.txt: a heading line, then one line per entry,
  // "kind<TAB>line<TAB>xref<TAB>what"; a text's line ends and tabs become
  // blanks.
  std::string fileText() const;
  // The summary lines for standard error: every kind with its count and the
  // first `examples` entries of it.
  std::string summary(std::size_t examples = 3) const;

 private:
  std::vector<Loss> entries_;  // in file order
};

}  // namespace gedcom_import

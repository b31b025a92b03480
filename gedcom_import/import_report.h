#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gedcom/reporter.h"

// paf-import's account of one file: what the reader found in it and what
// did not fit into the database, as import-report.txt and as the summary on
// standard error.
//
// The entries are the reader's reports first, kind by kind in the order each
// kind first arose, every kind the reader stopped keeping closed by one entry
// "N more of this kind" (line 0) that stands for the rest; then the import's
// own reports as they arose. Both texts list them in the order of the file:
// by line, entries of line 0 last, entries of one line in the order above.
namespace gedcom_import {

class ImportReport {
 public:
  // Both reporters must outlive the report.
  ImportReport(const gedcom::Reporter& reading, const gedcom::Reporter& import);

  // How many entries (an entry for several counts once).
  std::size_t entries() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // import-report.txt: a heading line, then one line per entry,
  // "kind<TAB>line<TAB>xref<TAB>what"; a text's line ends and tabs become
  // blanks.
  std::string fileText() const;
  // The summary lines for standard error: every kind with its count and the
  // first `examples` entries of it.
  std::string summary(std::size_t examples = 3) const;

 private:
  struct Entry {
    gedcom::ReportKind kind;
    const gedcom::Report* report;  // nullptr for a "more" entry
    std::size_t more;              // of a "more" entry: the reports it counts
  };
  std::uint32_t lineOf(const Entry& entry) const;
  std::string textOf(const Entry& entry) const;

  std::vector<Entry> entries_;  // in file order
};

}  // namespace gedcom_import

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gedcom_import/import_report.h"

// The import's losses as pages of the site: kLinesAPage entries a page, and
// fewer where they are long, so that a page stays small however much the
// import lost.
namespace pedigree_serve {

class ImportReportPages {
 public:
  // The bytes of text a page holds at most (a longer entry is shown cut).
  static constexpr std::size_t kPageBytes = 128 << 10;

  // `report` must outlive the pages.
  explicit ImportReportPages(const gedcom_import::ImportReport& report);

  std::size_t pages() const { return starts_.empty() ? 1 : starts_.size(); }
  std::size_t lines() const { return report_.size(); }
  // The lines of page `page` (from 1), each cut at kPageBytes; none for a
  // page that is not there.
  std::vector<std::string> page(std::size_t page) const;

 private:
  const gedcom_import::ImportReport& report_;
  std::vector<std::size_t> starts_;  // the first entry of each page
};

// One entry as a line of the report's pages: "kind, line 12, @I5@: what".
std::string reportLine(const gedcom_import::Loss& loss);

}  // namespace pedigree_serve

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The import's report (import-report.txt: a heading line, then a line for
// each thing that did not fit) cut into pages for the site: at most
// kLinesAPage lines a page, and fewer where the lines are long, so that a
// page stays small whatever the file held.
namespace pedigree_serve {

class ImportReportPages {
 public:
  // The bytes of text a page holds at most (a longer line is shown cut).
  static constexpr std::size_t kPageBytes = 128 << 10;

  // `report` must outlive the pages.
  explicit ImportReportPages(std::string_view report);

  std::size_t pages() const { return starts_.empty() ? 1 : starts_.size(); }
  std::size_t lines() const { return lines_; }
  // The lines of page `page` (from 1), each cut at kPageBytes; none for a
  // page that is not there.
  std::vector<std::string_view> page(std::size_t page) const;

 private:
  std::string_view report_;
  std::vector<std::size_t> starts_;  // where each page begins in report_
  std::size_t lines_ = 0;
};

}  // namespace pedigree_serve

#include "pedigree_serve/import_report_pages.h"

#include <algorithm>

#include "pedigree_serve/site_pages.h"

namespace pedigree_serve {
namespace {

// The end of the line that begins at `at`, without its line end.
std::size_t lineEnd(std::string_view text, std::size_t at) {
  return std::min(text.find('\n', at), text.size());
}

// `line` cut to at most `bytes`, at the start of a character.
std::string_view cut(std::string_view line, std::size_t bytes) {
  if (line.size() <= bytes) return line;
  while (bytes > 0 && (static_cast<unsigned char>(line[bytes]) & 0xC0) == 0x80)
    --bytes;
  return line.substr(0, bytes);
}

}  // namespace

ImportReportPages::ImportReportPages(std::string_view report)
    : report_(report) {
  // The heading line names the columns: the pages say what they hold.
  std::size_t at = report.empty() ? 0 : lineEnd(report, 0) + 1;
  std::size_t onPage = 0;
  std::size_t bytes = 0;
  for (; at < report.size(); at = lineEnd(report, at) + 1) {
    const std::size_t size = std::min(lineEnd(report, at) - at, kPageBytes);
    if (starts_.empty() || onPage == kLinesAPage || bytes + size > kPageBytes) {
      starts_.push_back(at);
      onPage = 0;
      bytes = 0;
    }
    ++onPage;
    ++lines_;
    bytes += size;
  }
}

std::vector<std::string_view> ImportReportPages::page(std::size_t page) const {
  std::vector<std::string_view> lines;
  if (page == 0 || page > starts_.size()) return lines;
  const std::size_t end =
      page < starts_.size() ? starts_[page] : report_.size();
  for (std::size_t at = starts_[page - 1]; at < end;
       at = lineEnd(report_, at) + 1) {
    lines.push_back(
        cut(report_.substr(at, lineEnd(report_, at) - at), kPageBytes));
  }
  return lines;
}

}  // namespace pedigree_serve

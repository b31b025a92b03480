/*
 * Divides the import's losses into pages once, in the constructor, which records the index of each
 * page's first entry. page() then makes the text of one page on demand from the report, between
 * two of those indexes.
 */
#include "pedigree_serve/import_report_pages.h"

#include <algorithm>

#include "pedigree_serve/site_pages.h"

namespace pedigree_serve {
namespace {

// `line` cut to at most `bytes`, at the start of a character.
std::string cut(std::string line, std::size_t bytes) {
  if (line.size() <= bytes) return line;
  // Bytes of the form 10xxxxxx continue a UTF-8 character: a two-byte character cut after its
  // first byte is dropped whole.
  while (bytes > 0 && (static_cast<unsigned char>(line[bytes]) & 0xC0) == 0x80)
    --bytes;
  line.resize(bytes);
  return line;
}

}  // namespace

std::string reportLine(const gedcom_import::Loss& loss) {
  std::string line(gedcom::kindName(loss.kind));
  if (loss.line > 0) line += ", line " + std::to_string(loss.line);
  if (!loss.xref.empty()) line += ", " + loss.xref;
  return line + ": " + loss.text;
}

ImportReportPages::ImportReportPages(const gedcom_import::ImportReport& report)
    : report_(report) {
  std::size_t onPage = 0;
  std::size_t bytes = 0;
  const auto& entries = report.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The 40 allows for the kind, the line number and the punctuation. An entry counts as one full
    // page at most, and one that long gets a page to itself.
    const std::size_t size = std::min(
        entries[i].text.size() + entries[i].xref.size() + 40, kPageBytes);
    if (starts_.empty() || onPage == kLinesAPage || bytes + size > kPageBytes) {
      starts_.push_back(i);
      onPage = 0;
      bytes = 0;
    }
    ++onPage;
    bytes += size;
  }
}

std::vector<std::string> ImportReportPages::page(std::size_t page) const {
  std::vector<std::string> lines;
  if (page == 0 || page > starts_.size()) return lines;
  const std::size_t end =
      page < starts_.size() ? starts_[page] : report_.entries().size();
  for (std::size_t i = starts_[page - 1]; i < end; ++i)
    lines.push_back(cut(reportLine(report_.entries()[i]), kPageBytes));
  return lines;
}

}  // namespace pedigree_serve

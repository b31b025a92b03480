/*
 * Turns a written page list into ranges and answers questions about them. The text is cut at
 * commas and each item converted on its own; the first bad item fails the whole list. Ranges stay
 * in the order written, neither sorted nor merged, and a last page of 0 stands for an open end,
 * which the later checks test for.
 */
#include "render/page_selection.h"

namespace render {
namespace {

constexpr long kLargestPage = 999999999;

// Reads the page number `text` holds; false when it is not one.
bool readPage(std::string_view text, long& page) {
  // Nine digits at most keep the value within 999999999, so the sum below cannot overflow even a
  // 32-bit long.
  if (text.empty() || text.size() > 9) return false;
  page = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    page = page * 10 + (c - '0');
  }
  return page >= 1 && page <= kLargestPage;
}

std::optional<PageRange> readRange(std::string_view item) {
  PageRange range;
  size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    if (!readPage(item, range.first)) return std::nullopt;
    range.last = range.first;
    return range;
  }
  std::string_view from = item.substr(0, dash);
  // A second dash lands in `to`, where readPage refuses it as a non-digit, so "1-2-3" is bad.
  std::string_view to = item.substr(dash + 1);
  if (from.empty() && to.empty()) return std::nullopt;
  if (!from.empty() && !readPage(from, range.first)) return std::nullopt;
  // For "40-" nothing is read here and `last` keeps its default 0. readPage refuses a written 0,
  // so "5-0" is an error and not an open range.
  if (!to.empty() && !readPage(to, range.last)) return std::nullopt;
  if (range.last != 0 && range.last < range.first) return std::nullopt;
  return range;
}

}  // namespace

std::optional<PageSelection> PageSelection::parse(std::string_view text,
                                                  std::string& error) {
  PageSelection selection;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    // At the last item `comma` is npos, and the huge count makes substr take all that is left.
    // Empty items, as in "1,,3" or after a closing comma, fail in readRange.
    std::string_view item = text.substr(start, comma - start);
    std::optional<PageRange> range = readRange(item);
    if (!range) {
      error = "Bad page list " + std::string(text) +
              " (pages from 1, as in 1-3,17,40-)\n";
      return std::nullopt;
    }
    selection.ranges_.push_back(*range);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return selection;
}

void PageSelection::add(const PageSelection& other) {
  ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
}

bool PageSelection::contains(long page) const {
  for (const PageRange& range : ranges_) {
    if (page >= range.first && (range.last == 0 || page <= range.last))
      return true;
  }
  return false;
}

std::vector<std::string> PageSelection::pastEnd(long count) const {
  const std::string total = " (the input has " + std::to_string(count) +
                            (count == 1 ? " page)\n" : " pages)\n");
  std::vector<std::string> messages;
  for (const PageRange& range : ranges_) {
    std::string first = std::to_string(range.first);
    // With 10 pages, "12" gets this message and "8-12" or "12-" the next one; "8-" gets none,
    // because its 0 is not above the count.
    if (range.first == range.last && range.first > count) {
      messages.push_back("Page " + first + " is past the end" + total);
    } else if (range.first > count || range.last > count) {
      std::string last = range.last ? std::to_string(range.last) : "";
      messages.push_back("Pages " + first + "-" + last + " reach past the end" +
                         total);
    }
  }
  return messages;
}

}  // namespace render

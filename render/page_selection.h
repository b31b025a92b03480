#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A list of page numbers such as "1-3,17,40-": single pages, closed ranges,
// ranges open at the end ("40-": page 40 to the last) or at the start ("-3":
// pages 1 to 3), separated by commas. Pages count from 1.
namespace render {

struct PageRange {
  long first = 1;
  long last = 0;  // 0: to the end
};

class PageSelection {
 public:
  // The list in `text`, or nothing with one message line in `error`.
  static std::optional<PageSelection> parse(std::string_view text,
                                            std::string& error);
  // Adds the ranges of `other`.
  void add(const PageSelection& other);

  bool contains(long page) const;
  // One message line for each item of the list that names pages past
  // `count`, the number of pages there are.
  std::vector<std::string> pastEnd(long count) const;

 private:
  std::vector<PageRange> ranges_;
};

}  // namespace render

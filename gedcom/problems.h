#pragma once
// What the reader noticed in a file: warnings grouped by kind, each group
// counted exactly and holding its first examples with their line numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gedcom {

struct Problem {
  std::uint32_t line = 0;  // 1-based line of the file; 0 when not tied to one
  std::string message;
};

class Problems {
 public:
  // Each group keeps at most this many examples; its count stays exact.
  static constexpr std::size_t kExamplesKept = 1000;

  struct Group {
    std::string kind;  // short name, e.g. "invalid byte", "level jump"
    std::size_t count = 0;
    std::vector<Problem> examples;  // the first kExamplesKept, in file order
  };

  // Counts one problem of this kind; keeps it as an example while the group
  // has fewer than kExamplesKept.
  void add(std::string_view kind, std::uint32_t line, std::string message);

  // False when a group of this kind holds its kExamplesKept examples already,
  // so that a caller can skip making the message of one more.
  bool keepsExample(std::string_view kind) const;

  // Groups in the order their first problem arose.
  const std::vector<Group>& groups() const { return groups_; }
  // How many problems of this kind were added (0 when none).
  std::size_t count(std::string_view kind) const;
  std::size_t total() const { return total_; }
  bool empty() const { return total_ == 0; }

 private:
  std::vector<Group> groups_;
  std::size_t total_ = 0;
};

}  // namespace gedcom

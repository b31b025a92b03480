#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What did not fit into the database, kept as data: the command prints a
// summary and writes the whole list into import-report.txt.
namespace gedcom_import {

struct Loss {
  std::string kind;  // e.g. "name cut", "date"
  std::uint32_t line = 0;
  std::string xref;
  std::string what;
};

class Losses {
 public:
  void add(std::string_view kind, std::uint32_t line, std::string_view xref,
           std::string what);
  const std::vector<Loss>& all() const { return losses_; }
  bool empty() const { return losses_.empty(); }

  // import-report.txt: a heading line, then one line per loss,
  // "kind<TAB>line<TAB>xref<TAB>what".
  std::string reportText() const;
  // The summary lines for standard error: every kind with its count and the
  // first `examples` of it.
  std::string summary(size_t examples = 3) const;

 private:
  std::vector<Loss> losses_;
};

}  // namespace gedcom_import

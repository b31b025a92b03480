#include "gedcom_import/losses.h"

#include <algorithm>
#include <map>

namespace gedcom_import {

void Losses::add(std::string_view kind, std::uint32_t line,
                 std::string_view xref, std::string what, size_t count) {
  // One loss is one line of the report, whatever the text held.
  for (char& c : what) {
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  }
  losses_.push_back(
      {std::string(kind), line, std::string(xref), std::move(what), count});
}

size_t Losses::total() const {
  size_t sum = 0;
  for (const Loss& loss : losses_) sum += loss.count;
  return sum;
}

std::vector<const Loss*> Losses::inFileOrder() const {
  std::vector<const Loss*> order;
  order.reserve(losses_.size());
  for (const Loss& loss : losses_) order.push_back(&loss);
  // By line; losses tied to no line (0) come last.
  std::stable_sort(
      order.begin(), order.end(),
      [](const Loss* a, const Loss* b) { return a->line - 1u < b->line - 1u; });
  return order;
}

std::string Losses::reportText() const {
  std::string out = "# kind\tline\txref\twhat was lost\n";
  for (const Loss* entry : inFileOrder()) {
    const Loss& loss = *entry;
    out += loss.kind + '\t' + std::to_string(loss.line) + '\t' + loss.xref +
           '\t' + loss.what + '\n';
  }
  return out;
}

std::string Losses::summary(size_t examples) const {
  // Kinds in the order they first arose.
  std::vector<std::string> order;
  std::map<std::string, std::vector<const Loss*>> byKind;
  for (const Loss* loss : inFileOrder()) {
    auto& list = byKind[loss->kind];
    if (list.empty()) order.push_back(loss->kind);
    list.push_back(loss);
  }
  std::string out;
  for (const std::string& kind : order) {
    const auto& list = byKind[kind];
    size_t total = 0;
    for (const Loss* loss : list) total += loss->count;
    out += "  " + kind + ": " + std::to_string(total) + "\n";
    for (size_t i = 0; i < list.size() && i < examples; ++i) {
      const Loss& loss = *list[i];
      out += "    line " + std::to_string(loss.line);
      if (!loss.xref.empty()) out += " " + loss.xref;
      out += ": " + loss.what + "\n";
    }
  }
  return out;
}

}  // namespace gedcom_import

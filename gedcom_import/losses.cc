/*
 * Gathers losses in the order of the add calls and turns them into text on request: all of them as
 * tab-separated lines, or a digest grouped by kind. Neither text changes the list.
 */
#include "gedcom_import/losses.h"

#include <map>

namespace gedcom_import {

void Losses::add(std::string_view kind, std::uint32_t line,
                 std::string_view xref, std::string what) {
  // kind and xref are copied, so the views need to last only for this call.
  losses_.push_back(
      {std::string(kind), line, std::string(xref), std::move(what)});
}

std::string Losses::reportText() const {
  std::string out = "# kind\tline\txref\twhat was lost\n";
  for (const Loss& loss : losses_) {
    out += loss.kind + '\t' + std::to_string(loss.line) + '\t' + loss.xref +
           '\t' + loss.what + '\n';
  }
  return out;
}

std::string Losses::summary(size_t examples) const {
  // Kinds in the order they first arose.
  std::vector<std::string> order;
  // The map sorts by kind name, so `order` keeps the sequence in which kinds arose. The pointers
  // stay valid because nothing is added to losses_ here.
  std::map<std::string, std::vector<const Loss*>> byKind;
  for (const Loss& loss : losses_) {
    auto& list = byKind[loss.kind];
    if (list.empty()) order.push_back(loss.kind);
    list.push_back(&loss);
  }
  std::string out;
  for (const std::string& kind : order) {
    const auto& list = byKind[kind];
    out += "  " + kind + ": " + std::to_string(list.size()) + "\n";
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

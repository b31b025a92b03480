/*
 * Finds the group of a kind by a linear search, so the cost of a call grows with the number of
 * different kinds, not with the number of problems.
 */
#include "gedcom/problems.h"

#include <utility>

namespace gedcom {

void Problems::add(std::string_view kind, std::uint32_t line,
                   std::string message) {
  ++total_;
  for (Group& group : groups_) {
    if (group.kind == kind) {
      ++group.count;
      if (group.examples.size() < kExamplesKept) {
        group.examples.push_back({line, std::move(message)});
      }
      return;
    }
  }
  groups_.push_back({std::string(kind), 1, {{line, std::move(message)}}});
}

std::size_t Problems::count(std::string_view kind) const {
  for (const Group& group : groups_) {
    if (group.kind == kind) return group.count;
  }
  return 0;
}

}  // namespace gedcom

namespace gedcom {

// Must use the same limit as add. A kind without a group gives true, since add keeps its first
// message.
bool Problems::keepsExample(std::string_view kind) const {
  for (const Group& group : groups_) {
    if (group.kind == kind) return group.examples.size() < kExamplesKept;
  }
  return true;
}

}  // namespace gedcom

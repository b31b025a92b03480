/*
 * Gathers a person's searchable texts in one walk over the children of their record, in file
 * order. It goes a level deeper under NAME alone, and repeated texts stay repeated.
 */
#include "gedcom_import/search_names.h"

#include <string_view>

#include "gedcom_import/name_place.h"

namespace gedcom_import {
namespace {

bool isOneOf(std::string_view tag,
             std::initializer_list<std::string_view> tags) {
  for (std::string_view t : tags) {
    if (tag == t) return true;
  }
  return false;
}

void addLine(std::string& lines, std::string_view text) {
  // Tested after the slashes are gone, so a name that leaves nothing adds no blank line.
  const std::string plain = plainName(text);
  if (plain.empty()) return;
  lines += plain;
  lines += '\n';
}

}  // namespace

std::string searchNames(const gedcom::Document& doc, gedcom::NodeId person) {
  std::string lines;
  for (gedcom::NodeId c = doc.firstChild(person); c != gedcom::kNoNode;
       c = doc.nextSibling(c)) {
    const std::string_view tag = doc.tag(c);
    // A pointer's value is a cross-reference, not a name: ALIA, for one, may point to another
    // person's record.
    if (doc.isPointer(c)) continue;
    if (tag == "NAME") {
      addLine(lines, doc.value(c));
      for (gedcom::NodeId n = doc.firstChild(c); n != gedcom::kNoNode;
           n = doc.nextSibling(n)) {
        if (isOneOf(doc.tag(n), {"NICK", "_AKA", "SPFX", "NPFX", "NSFX"}) &&
            !doc.isPointer(n)) {
          addLine(lines, doc.value(n));
        }
      }
    } else if (isOneOf(tag, {"TITL", "NICK", "_AKA", "ALIA"})) {
      addLine(lines, doc.value(c));
    }
  }
  return lines;
}

}  // namespace gedcom_import

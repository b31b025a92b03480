/*
 * Gives records their numbers, taken from the digits of their xrefs when the whole list allows it
 * and counted from 1 otherwise. The choice is all or nothing: one unusable or repeated number
 * sends every record to its position in the list.
 */
#include "gedcom_import/numbering.h"

#include <cctype>

namespace gedcom_import {

std::optional<uint32_t> xrefNumber(std::string_view xref) {
  if (xref.size() >= 2 && xref.front() == '@' && xref.back() == '@') {
    xref = xref.substr(1, xref.size() - 2);
  }
  size_t i = 0;
  while (i < xref.size() && !std::isdigit(static_cast<unsigned char>(xref[i])))
    ++i;
  // Nine digits at most keep the value within 32 bits; leading zeros count among the nine.
  if (i == xref.size() || xref.size() - i > 9) return std::nullopt;
  uint32_t value = 0;
  for (; i < xref.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(xref[i]))) return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(xref[i] - '0');
  }
  return value;
}

std::vector<uint32_t> numberRecords(
    const std::vector<std::string_view>& xrefs) {
  std::vector<uint32_t> numbers;
  numbers.reserve(xrefs.size());
  std::vector<bool> taken(kMaxRecords + 1, false);
  for (std::string_view xref : xrefs) {
    const auto n = xrefNumber(xref);
    // The range tests come before taken[*n] because they keep the index inside the vector.
    if (!n || *n < 1 || *n > kMaxRecords || taken[*n]) {
      numbers.clear();
      break;
    }
    taken[*n] = true;
    numbers.push_back(*n);
  }
  // A break leaves numbers empty while xrefs is not, so equal sizes mean every number was usable.
  if (numbers.size() == xrefs.size()) return numbers;
  numbers.clear();
  for (size_t i = 0; i < xrefs.size(); ++i) {
    numbers.push_back(static_cast<uint32_t>(i + 1));
  }
  return numbers;
}

}  // namespace gedcom_import

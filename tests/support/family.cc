/*
 * Builds a made-up family tree for tests and cuts report text into pages and lines. Persons are
 * added first, then the couples that refer to them by number, and last the spouse of person 1.
 * Both splitters keep text after the last separator only if there is some.
 */
#include "tests/support/family.h"

#include <vector>

namespace testing_support {

Family completeAncestry(int generations) {
  Family family;
  const int persons = (1 << generations) - 1;
  for (int p = 1; p <= persons; ++p) {
    paf::PersonSpec entry;
    entry.given[0] = "G" + std::to_string(p);
    entry.surname = "S" + std::to_string(p);
    entry.sex = (p == 1 || p % 2 == 0) ? 'M' : 'F';
    family.builder.addPerson(entry);
  }
  // With three generations there are 7 persons, so p runs from 1 to 3 and pairs 2+3, 4+5 and 6+7;
  // the last generation gets no parents.
  for (int p = 1; 2 * p + 1 <= persons; ++p) {
    uint16_t mrin = family.builder.marry(static_cast<uint16_t>(2 * p),
                                         static_cast<uint16_t>(2 * p + 1));
    family.builder.setParents(static_cast<uint16_t>(p), mrin);
  }
  paf::PersonSpec wife;
  wife.given[0] = "Wife";
  wife.surname = "Smith";
  wife.sex = 'F';
  family.spouseRin = family.builder.addPerson(wife);
  family.builder.marry(1, family.spouseRin);
  return family;
}

std::vector<std::string> pagesOf(const std::string& bytes) {
  std::vector<std::string> pages;
  size_t start = 0;
  // Two form feeds in a row give an empty page between them.
  for (size_t ff; (ff = bytes.find('\x0c', start)) != std::string::npos;
       start = ff + 1) {
    pages.push_back(bytes.substr(start, ff - start));
  }
  if (start < bytes.size()) pages.push_back(bytes.substr(start));
  return pages;
}

std::vector<std::string> linesOf(const std::string& page) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A bare LF does not end a line and stays in its text.
  for (size_t end; (end = page.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(page.substr(start, end - start));
  }
  if (start < page.size()) lines.push_back(page.substr(start));
  return lines;
}

}  // namespace testing_support

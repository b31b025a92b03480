#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "living/rule.h"

// The restricted records and events that a PAF database still holds (an
// import made with --living full --show-restricted), kept beside it in
// restricted.txt so that every later program that opens the folder hides
// them unless asked to show them. One line each, "#" lines are comments:
//   person RIN confidential|privacy   the whole record
//   person RIN birth|death|notes      that field holds a restricted event
//   family MRIN confidential|privacy  the whole family record
//   family MRIN marriage              its marriage date and place
// A family record of a PAF database may have a mirrored copy (the same
// partners the other way round); a mark holds for both.
namespace living {

inline constexpr char kMarksFileName[] = "restricted.txt";

struct Marks {
  std::map<std::uint16_t, Restriction> persons;
  std::map<std::uint16_t, Restriction> families;
  std::set<std::uint16_t> births, deaths, notes;  // RINs
  std::set<std::uint16_t> marriages;              // MRINs

  bool empty() const {
    return persons.empty() && families.empty() && births.empty() &&
           deaths.empty() && notes.empty() && marriages.empty();
  }
};

// The text of restricted.txt.
std::string marksText(const Marks& marks);

// The marks of a restricted.txt text; false, with `error` naming the first
// line at fault, for a line of no such form.
bool readMarks(std::string_view text, Marks& marks, std::string& error);

// The marks of the restricted.txt in the folder `dir`: none when it has
// none; false, with `error` saying why, when it cannot be read or holds a
// line of no mark (what could be read is in `marks` all the same).
bool readMarksFile(const std::string& dir, Marks& marks, std::string& error);

}  // namespace living

#pragma once

#include <string>
#include <string_view>

#include "gedcom_export/gedcom_version.h"

// GEDCOM lines, "level [@xref@ ]TAG[ value]", each ended by "\n", appended to
// a text. A value's line breaks become CONT lines one level down. In 5.5.1
// every "@" of a value is doubled and a line holds at most 255 bytes with its
// line end: a longer value goes on in CONC lines, split between two
// characters that are not blanks (readers trim blanks at the ends of lines)
// and never inside a UTF-8 sequence. In 7.0 lines have no limit, there is no
// CONC, and only a value's leading "@" is doubled.
namespace gedcom_export {

class GedcomLines {
 public:
  GedcomLines(std::string& out, GedcomVersion version)
      : out_(out), version_(version) {}

  // A line whose value is text (escaped, continued as needed).
  void text(int level, std::string_view tag, std::string_view value = {});
  // A line whose value is written as it stands (a pointer, a keyword).
  void raw(int level, std::string_view tag, std::string_view value = {});
  // A record's first line: "0 @xref@ TAG".
  void record(std::string_view xref, std::string_view tag);

 private:
  void oneLine(int level, std::string_view tag, std::string_view value,
               bool escape);
  void appendEscaped(std::string_view value);
  // One line of a 5.5.1 value and its CONC lines at `concLevel`.
  void lineWithConcs(int level, std::string_view tag, std::string_view value,
                     int concLevel);

  std::string& out_;
  GedcomVersion version_;
};

}  // namespace gedcom_export

#pragma once

#include <functional>
#include <string>

// The one place where a family file given as GEDCOM is opened, for every
// command that reads one: a GEDCOM file as it stands, or the GEDCOM file
// inside a gzip file, a zip archive or a GEDCOM 7 archive (.gdz), told by
// their first bytes, not by their names. An archive is unpacked into a file
// of the caller's work folder, a piece at a time, never into memory.
namespace family_input {

struct GedcomInput {
  std::string path;  // the GEDCOM file to read: INPUT, or the one unpacked
  std::string name;  // how messages name it: "family.zip (royal.ged)"
};

// Opens INPUT as a GEDCOM file. `member` names the GEDCOM file of a zip
// archive to read (empty: the only one, or the gedcom.ged of a GEDCOM 7
// archive); `workFolder` gives the folder to unpack into and is called only
// when there is something to unpack; a file that an earlier call unpacked
// into that folder is taken as it stands. False, with a message naming INPUT in
// `why` (no program name, no line end), when INPUT is no GEDCOM file (a
// PDF, a PAF database file, an archive without a GEDCOM file or with
// several) or cannot be unpacked.
bool openGedcomInput(const std::string& input, const std::string& member,
                     const std::function<std::string()>& workFolder,
                     GedcomInput& out, std::string& why);

// The words of the option that names a member, for messages.
inline constexpr const char kMemberOption[] = "--member NAME";

}  // namespace family_input

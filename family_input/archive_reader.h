#pragma once

#include <string>
#include <vector>

// The members of a zip archive and the text of a gzip file, each written out
// whole into a file of the caller's, a piece at a time, so that an archive
// larger than memory is read as well as a small one.
namespace family_input {

// Writes the decompressed bytes of the gzip file `gzip` (every member of a
// file made of several) into the new file `target`. False with a reason in
// `why` when the file is damaged or cut short, or `target` cannot be
// written.
bool gunzipTo(const std::string& gzip, const std::string& target,
              std::string& why);

// A file of a zip archive.
struct ZipMember {
  std::string name;     // its path inside the archive, as stored
  bool gedcom = false;  // named *.ged or *.gedcom, or starting "0 HEAD"
};

// The files of the zip archive `zip` in the order it lists them (folders
// and the "__MACOSX/" copies some archivers add are left out). False with
// a reason in `why` when it cannot be read as a zip archive.
bool listZip(const std::string& zip, std::vector<ZipMember>& members,
             std::string& why);

// Writes the member `name` of the zip archive `zip` into the new file
// `target`, checking its CRC. False with a reason in `why` (an encrypted
// member, a compression this program cannot read, damage, a write that
// fails).
bool unzipTo(const std::string& zip, const std::string& name,
             const std::string& target, std::string& why);

}  // namespace family_input

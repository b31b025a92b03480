/*
 * Turns the path a user gives into a GEDCOM file ready to be read, choosing the way by the file's
 * first bytes. Text is used where it lies; gzip and zip files are unpacked into the work folder,
 * and what comes out is looked at once more before it is accepted. A result that fails either step
 * is unlinked, and this is what lets a later call take a file it finds there without unpacking or
 * checking again. The archive functions give bare reasons, to which the input's path is added
 * here.
 */
#include "family_input/gedcom_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "family_input/archive_reader.h"
#include "family_input/file_look.h"
#include "platform/visible_text.h"

namespace family_input {
namespace {

// The name of a path's last part.
std::string baseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name for the unpacked file that keeps what the user knows it by.
std::string unpackedPath(const std::string& folder, std::string name) {
  // "family.ged.gz" becomes "unpacked-family.ged". The callers pass a base name, which has no
  // slash, so the file lies directly in `folder`.
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0) {
    name.resize(name.size() - 3);
  }
  if (name.empty() || name == "." || name == "..") name = "family.ged";
  return folder + "/unpacked-" + name;
}

// True when an earlier call unpacked the file already (it was checked then).
bool unpackedBefore(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// The names for a message: the first few, safe for a terminal.
std::string listed(const std::vector<std::string>& names) {
  // Twelve names give the first ten and " and 2 more".
  constexpr std::size_t kListed = 10;
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < kListed; ++i) {
    if (!out.empty()) out += ", ";
    out += platform::visibleText(names[i]);
  }
  if (names.size() > kListed) {
    out += " and " + std::to_string(names.size() - kListed) + " more";
  }
  return out;
}

// The GEDCOM file of the archive that is to be read, or "" with `why`.
std::string chooseMember(const std::string& input,
                         const std::vector<ZipMember>& members,
                         const std::string& member, std::string& why) {
  std::vector<std::string> gedcoms;
  for (const ZipMember& m : members) {
    // The name asked for wins even when the member does not look like GEDCOM; unpackedIsText
    // judges its content later. With no name given, the loop only collects the candidates.
    if (!member.empty() && m.name == member) return m.name;
    if (m.gedcom) gedcoms.push_back(m.name);
  }
  // Reached only when no member has the name asked for, and the loop has then seen them all, so
  // the message can list every GEDCOM file.
  if (!member.empty()) {
    why =
        input + " holds no file " + member +
        (gedcoms.empty() ? "" : " (its GEDCOM files: " + listed(gedcoms) + ")");
    return {};
  }
  if (gedcoms.size() == 1) return gedcoms.front();
  // A GEDCOM 7 archive keeps its family in gedcom.ged at its root.
  for (const std::string& name : gedcoms) {
    // Compares the whole stored path, so "media/gedcom.ged" does not match.
    if (name == "gedcom.ged") return name;
  }
  if (gedcoms.empty()) {
    std::vector<std::string> names;
    for (const ZipMember& m : members) names.push_back(m.name);
    why = input + " is a zip archive that holds no GEDCOM file" +
          (names.empty() ? std::string(" (it is empty)")
                         : " (it holds " + listed(names) + ")");
  } else {
    why = input + " holds " + std::to_string(gedcoms.size()) +
          " GEDCOM files: " + listed(gedcoms) + "; name one with " +
          kMemberOption;
  }
  return {};
}

// After unpacking: refuses what the archive held when it is no text (a
// tar archive in a gzip file, a photo chosen with --member).
bool unpackedIsText(const std::string& input, const std::string& what,
                    const std::string& path, std::string& why) {
  std::string start;
  if (!readStart(path, start)) {
    why = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  const Look look = lookOf(start);
  // Asks for text, not for the "0 HEAD" line, so a text without that header passes here. A zip
  // inside a gzip file is refused, as only one layer is unpacked.
  if (look == Look::kText) return true;
  why = input + ": not a GEDCOM file: " + what + " holds " +
        describe(look, start);
  return false;
}

// Lists, chooses, unpacks and checks, in that order. `out` is filled before the unpacking, so its
// fields mean something only when the result is true.
bool openZip(const std::string& input, const std::string& member,
             const std::function<std::string()>& workFolder, GedcomInput& out,
             std::string& why) {
  std::vector<ZipMember> members;
  if (!listZip(input, members, why)) {
    why = input + ": " + why;
    return false;
  }
  // Choosing comes before workFolder() is called, so an archive without a usable member does not
  // ask for a folder.
  const std::string chosen = chooseMember(input, members, member, why);
  if (chosen.empty()) return false;
  // Only the last part of the stored path is kept: "export/FAMILY.TXT" becomes
  // "unpacked-FAMILY.TXT" and needs no subfolder.
  out.path = unpackedPath(workFolder(), baseName(chosen));
  out.name = input + " (" + platform::visibleText(chosen) + ")";
  if (unpackedBefore(out.path)) return true;
  if (!unzipTo(input, chosen, out.path, why)) {
    // What was written so far has to go, or the next call would find it and take it as complete.
    why = input + ": " + why;
    ::unlink(out.path.c_str());
    return false;
  }
  if (unpackedIsText(input, chosen, out.path, why)) return true;
  ::unlink(out.path.c_str());
  return false;
}

}  // namespace

bool openGedcomInput(const std::string& input, const std::string& member,
                     const std::function<std::string()>& workFolder,
                     GedcomInput& out, std::string& why) {
  std::string start;
  if (!readStart(input, start)) {
    why = "cannot read " + input + ": " + std::strerror(errno);
    return false;
  }
  const Look look = lookOf(start);
  // Tested ahead of the switch, so that a member named for a plain GEDCOM file is refused and not
  // silently ignored.
  if (!member.empty() && look != Look::kZip) {
    why = std::string(kMemberOption) + " names a file of a zip archive; " +
          input + " is not one";
    return false;
  }
  switch (look) {
    case Look::kText:
      // Nothing is copied: the path to read and the name for messages are both INPUT, and
      // workFolder is not called.
      out = {input, input};
      return true;
    case Look::kZip:
      return openZip(input, member, workFolder, out, why);
    case Look::kGzip:
      // The name comes from the gzip file's own path, not from a name stored inside it; "gzipped"
      // becomes "unpacked-gzipped".
      out.path = unpackedPath(workFolder(), baseName(input));
      out.name = input;
      if (unpackedBefore(out.path)) return true;
      if (!gunzipTo(input, out.path, why)) {
        why = input + ": " + why;
        ::unlink(out.path.c_str());
        return false;
      }
      if (unpackedIsText(input, "the gzip file", out.path, why)) return true;
      ::unlink(out.path.c_str());
      return false;
    case Look::kPafFile:
      why = input + ": not a GEDCOM file: it looks like " +
            describe(look, start) +
            " (give the folder that holds the PAF database)";
      return false;
    // Takes the PDF, the other archives, images and binary data, which describe puts into words.
    default:
      why =
          input + ": not a GEDCOM file: it looks like " + describe(look, start);
      return false;
  }
}

}  // namespace family_input

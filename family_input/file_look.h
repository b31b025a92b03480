#pragma once

#include <string>
#include <string_view>

// What a file is, told by its first bytes rather than by its name: the
// compressed forms a family file comes in, and the files that are given by
// mistake where a GEDCOM file or a PDF belongs, named in words for messages.
namespace family_input {

enum class Look {
  kText,          // nothing known: possibly GEDCOM
  kGzip,          // 1F 8B
  kZip,           // "PK" 03 04 (or the 05 06 of an empty archive)
  kPdf,           // "%PDF-"
  kPafFile,       // the header record of a PAF data file: " 123      " twice
  kOtherArchive,  // bzip2, xz, 7-Zip, RAR: archives this program cannot read
  kImage,         // PNG, JPEG, GIF
  kBinary,        // other bytes that are no text (a zero byte, control bytes)
};

// How many first bytes lookOf wants to see (fewer when the file is shorter).
inline constexpr std::size_t kLookBytes = 64;

// What the first bytes `start` of a file say it is.
Look lookOf(std::string_view start);

// "a zip archive", "a PDF", "a PAF database file", ... for a message that
// says what a file looks like; for kText, "text".
std::string describe(Look look, std::string_view start);

// The first kLookBytes bytes of the file at `path` (fewer for a shorter
// file); false, with errno set, when it cannot be read.
bool readStart(const std::string& path, std::string& start);

// True when `start` (the first bytes of a text, in UTF-8, UTF-16 or a
// code page) begins with the header line "0 HEAD" of a GEDCOM file.
bool startsLikeGedcom(std::string_view start);

}  // namespace family_input

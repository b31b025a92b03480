/*
 * Tells a file's kind by comparing its first bytes with known signatures, and falls back on
 * whether they could be text at all. lookOf tries its tests in a fixed order and the first match
 * wins; describe looks at the same bytes again to name the format within a kind. UTF-16 is first
 * reduced to its ASCII letters, so that its zero bytes do not pass for binary data. Only readStart
 * touches the disk.
 */
#include "family_input/file_look.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace family_input {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of `text`, so a start shorter than the prefix compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// " %-9u": a blank, a number, blanks to ten characters.
bool headerNumber(std::string_view field) {
  // " 12       " passes: the digits end at 3 and the blanks at 10. " 1 2      " fails, because the
  // blanks end at 3, before the second digit.
  if (field.size() != 10 || field[0] != ' ' || !isDigit(field[1])) return false;
  std::size_t i = 1;
  while (i < field.size() && isDigit(field[i])) ++i;
  while (i < field.size() && field[i] == ' ') ++i;
  return i == field.size();
}

// Record 0 of a PAF data file: its last record number and its free chain,
// each " %-9u", then zero bytes to the end of the record.
bool pafHeader(std::string_view start) {
  // The two fields take bytes 0 to 19, so more than 20 bytes are needed for the zero byte at 20 to
  // be there.
  return start.size() > 20 && headerNumber(start.substr(0, 10)) &&
         headerNumber(start.substr(10, 10)) && start[20] == '\0';
}

// UTF-16 text of ASCII letters has a zero byte in every other place: the
// second of each pair (little endian) or the first (big endian).
bool utf16Ascii(std::string_view start, bool little) {
  if (start.size() < 4) return false;
  // Looks at eight pairs at most and leaves out an odd last byte. The other byte of a pair must
  // not be zero, so a run of zero bytes is not taken for UTF-16.
  for (std::size_t i = 0; i + 1 < start.size() && i < 16; i += 2) {
    const char zero = little ? start[i + 1] : start[i];
    const char letter = little ? start[i] : start[i + 1];
    if (zero != '\0' || letter == '\0') return false;
  }
  return true;
}

// The ASCII letters of a UTF-16 text (either byte order), else the text.
std::string asciiOf(std::string_view start) {
  // The byte order mark has no zero byte and would fail as the first pair, so it goes before the
  // test.
  if (startsWith(start, "\xFF\xFE") || startsWith(start, "\xFE\xFF")) {
    start.remove_prefix(2);
  }
  const bool little = utf16Ascii(start, true);
  const bool big = !little && utf16Ascii(start, false);
  if (!little && !big) return std::string(start);
  std::string out;
  // Keeps the letter of each pair: little endian "0\0 \0" gives "0 ".
  for (std::size_t i = big ? 1 : 0; i < start.size(); i += 2) out += start[i];
  return out;
}

bool controlBytes(std::string_view start) {
  for (char c : start) {
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20 without
    // the cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != 0x1A) {
      return true;
    }
  }
  return false;
}

}  // namespace

Look lookOf(std::string_view start) {
  if (startsWith(start, "\x1F\x8B")) return Look::kGzip;
  if (startsWith(start, "PK\x03\x04") || startsWith(start, "PK\x05\x06")) {
    return Look::kZip;
  }
  if (startsWith(start, "%PDF-")) return Look::kPdf;
  // Has to come before the control byte test, which would call the header's zero bytes binary.
  if (pafHeader(start)) return Look::kPafFile;
  if (startsWith(start, "BZh") ||
      startsWith(start,
                 "\xFD"
                 "7zXZ") ||
      startsWith(start, "7z\xBC\xAF\x27\x1C") || startsWith(start, "Rar!")) {
    return Look::kOtherArchive;
  }
  if (startsWith(start, "\x89PNG") || startsWith(start, "\xFF\xD8\xFF") ||
      startsWith(start, "GIF8")) {
    return Look::kImage;
  }
  // The header line decides before the control bytes do, so a control byte after "0 HEAD" does not
  // make the file binary. An empty file passes both tests as text.
  if (startsLikeGedcom(start)) return Look::kText;
  return controlBytes(asciiOf(start)) ? Look::kBinary : Look::kText;
}

// `start` must be the bytes that gave `look`: xz and JPEG are not tested but are what remains when
// the other formats of their kind do not match.
std::string describe(Look look, std::string_view start) {
  switch (look) {
    case Look::kText:
      return "text";
    case Look::kGzip:
      return "a gzip file";
    case Look::kZip:
      return "a zip archive";
    case Look::kPdf:
      return "a PDF";
    case Look::kPafFile:
      return "a PAF database file";
    case Look::kOtherArchive:
      if (startsWith(start, "BZh")) return "a bzip2 file";
      if (startsWith(start, "Rar!")) return "a RAR archive";
      if (startsWith(start, "7z")) return "a 7-Zip archive";
      return "an xz file";
    case Look::kImage:
      if (startsWith(start, "\x89PNG")) return "a PNG image";
      if (startsWith(start, "GIF8")) return "a GIF image";
      return "a JPEG image";
    case Look::kBinary:
      return "binary data, not text";
  }
  return "text";
}

bool readStart(const std::string& path, std::string& start) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[kLookBytes];
  std::size_t got = 0;
  // One read may give fewer bytes than asked for, so it goes on until the buffer is full or the
  // file ends.
  while (got < sizeof buffer) {
    const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, which the caller puts into its message.
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  start.assign(buffer, got);
  return true;
}

// Decodes UTF-16 first, then drops a UTF-8 mark, then blanks and line ends. `rest` is a view into
// `text`, so `text` must live as long as it does.
bool startsLikeGedcom(std::string_view start) {
  std::string text = asciiOf(start);
  std::string_view rest = text;
  if (startsWith(rest, "\xEF\xBB\xBF")) rest.remove_prefix(3);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' ||
                           rest.front() == '\r' || rest.front() == '\n')) {
    rest.remove_prefix(1);
  }
  return startsWith(rest, "0 HEAD");
}

}  // namespace family_input

/*
 * Decides which encoding a file is in, weighing the evidence of its bytes before what its header
 * claims. detectEncoding tries the byte order mark, the pattern of zero bytes, the census of UTF-8
 * sequences, the GEDCOM version and the CHAR value in that order, and the first that settles the
 * matter ends the search. The header is read by scanHead; UTF-16 is first narrowed to one byte per
 * unit so that the same scanner can be used. The declared CHAR is handed back even when the bytes
 * overrule it.
 */
#include "gedcom/decode/encoding.h"

#include <algorithm>
#include <cctype>

#include "gedcom/decode/utf8.h"

namespace gedcom {
namespace {

// Upper case with blanks, '-' and '_' removed: "windows-1252" -> "WINDOWS1252".
std::string canonicalName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
    // The cast matters: std::toupper is undefined for a negative value, which a high byte is where
    // char is signed.
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

struct CharName {
  const char* name;
  Encoding encoding;
};

// Names here must already be in the form canonicalName produces, upper case without blanks, '-' or
// '_'. An entry written "UTF-8" would never match.
constexpr CharName kCharNames[] = {
    {"UTF8", Encoding::kUtf8},
    {"UNICODE", Encoding::kUtf16Le},
    {"UTF16", Encoding::kUtf16Le},
    {"UTF16LE", Encoding::kUtf16Le},
    {"UTF16BE", Encoding::kUtf16Be},
    {"ANSEL", Encoding::kAnsel},
    {"ASCII", Encoding::kAscii},
    {"USASCII", Encoding::kAscii},
    {"ANSI", Encoding::kWindows1252},
    {"IBMWINDOWS", Encoding::kWindows1252},
    {"WINDOWS1252", Encoding::kWindows1252},
    {"CP1252", Encoding::kWindows1252},
    {"WINDOWS", Encoding::kWindows1252},
    {"ISO88591", Encoding::kWindows1252},
    {"ISO8859", Encoding::kWindows1252},
    {"LATIN1", Encoding::kWindows1252},
    {"ISOLATIN1", Encoding::kWindows1252},
    {"IBMPC", Encoding::kCp437},
    {"IBM", Encoding::kCp437},
    {"CP437", Encoding::kCp437},
    {"IBM437", Encoding::kCp437},
    {"DOS", Encoding::kCp437},
    {"MSDOS", Encoding::kCp437},
    {"MACINTOSH", Encoding::kMacRoman},
    {"MAC", Encoding::kMacRoman},
    {"MACROMAN", Encoding::kMacRoman},
    {"APPLEROMAN", Encoding::kMacRoman},
};

// What the header says about the encoding: CHAR and whether GEDC.VERS is
// 7.x (which knows only UTF-8). Read from the first lines as ASCII, which
// works for every encoding but UTF-16.
struct HeadFacts {
  std::string charName;  // "" when HEAD has no CHAR
  bool seven = false;
};

std::string_view trimmed(std::string_view s) {
  std::size_t first = s.find_first_not_of(" \t");
  // A line of blanks ends here, before npos could enter the length computed below.
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

HeadFacts scanHead(std::string_view bytes) {
  constexpr std::size_t kSearched = 64 * 1024;
  std::string_view head = bytes.substr(0, kSearched);
  HeadFacts facts;
  // VERS also occurs under other level 1 lines, such as SOUR, so it counts only while the latest
  // level 1 line is GEDC.
  bool inGedc = false;
  std::size_t pos = 0;
  while (pos < head.size()) {
    // CR and LF each end a line; CR LF therefore yields an additional empty line, which matches
    // none of the tests below.
    std::size_t end = head.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = trimmed(head.substr(pos, end - pos));
    pos = end + 1;
    // The next level 0 record ends the header, so a CHAR or VERS further down can't be taken for
    // the header's.
    if (line.substr(0, 2) == "0 " && line != "0 HEAD") break;
    if (line.substr(0, 2) == "1 ") inGedc = line == "1 GEDC";
    if (line.substr(0, 7) == "1 CHAR ") {
      // If CHAR occurs more than once, the last one stands.
      facts.charName = std::string(trimmed(line.substr(7)));
    } else if (inGedc && line.substr(0, 8) == "2 VERS 7") {
      facts.seven = true;
    }
  }
  return facts;
}

// UTF-16 shows itself by zero bytes in the even (BE) or odd (LE) places of
// its first characters, which in GEDCOM are ASCII ("0 HEAD").
bool looksLikeUtf16(std::string_view bytes, bool& bigEndian) {
  // Rounded down to whole two-byte units, at most 128 of them; fewer than two units are too little
  // to judge by.
  std::size_t n = std::min<std::size_t>(bytes.size() & ~std::size_t{1}, 256);
  if (n < 4) return false;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    evenZeros += bytes[i] == '\0';
    oddZeros += bytes[i + 1] == '\0';
  }
  std::size_t half = n / 2;
  // One side must be at least three quarters zeros and the other less than one quarter. For 128
  // units that is 96 or more against 31 or fewer, which leaves room for some letters outside
  // Latin-1.
  if (evenZeros * 4 >= half * 3 && oddZeros * 4 < half) {
    bigEndian = true;
    return true;
  }
  if (oddZeros * 4 >= half * 3 && evenZeros * 4 < half) {
    bigEndian = false;
    return true;
  }
  return false;
}

// The CHAR of a UTF-16 file: its ASCII characters taken one byte each.
std::string declaredCharOfUtf16(std::string_view bytes, bool bigEndian) {
  std::string narrow;
  // 128 KB of UTF-16 narrow to the 64 KB that scanHead searches.
  std::size_t n =
      std::min<std::size_t>(bytes.size(), 128 * 1024) & ~std::size_t{1};
  narrow.reserve(n / 2);
  for (std::size_t i = 0; i < n; i += 2) {
    char high = bytes[i + (bigEndian ? 0 : 1)];
    char low = bytes[i + (bigEndian ? 1 : 0)];
    // A unit with a high byte must not leave its low byte behind: U+010A would turn into a line
    // feed and split the line.
    narrow += high == '\0' ? low : '?';
  }
  return scanHead(narrow).charName;
}

}  // namespace

std::string_view encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf16Le:
      return "UTF-16LE";
    case Encoding::kUtf16Be:
      return "UTF-16BE";
    case Encoding::kAnsel:
      return "ANSEL";
    case Encoding::kAscii:
      return "ASCII";
    case Encoding::kWindows1252:
      return "Windows-1252";
    case Encoding::kCp437:
      return "IBM PC (code page 437)";
    case Encoding::kMacRoman:
      return "Mac Roman";
  }
  return "unknown";
}

bool encodingFromCharName(std::string_view name, Encoding& encoding) {
  // encoding is written only on a match; after false the caller's variable is as it was.
  std::string canonical = canonicalName(name);
  for (const CharName& entry : kCharNames) {
    if (canonical == entry.name) {
      encoding = entry.encoding;
      return true;
    }
  }
  return false;
}

Detection detectEncoding(std::string_view bytes) {
  return detectEncoding(bytes, takeUtf8Census(bytes));
}

Detection detectEncoding(std::string_view bytes, const Utf8Census& census) {
  Detection d;
  auto starts = [&](std::string_view prefix) {
    // substr stops at the end of the data, so input shorter than the prefix simply compares
    // unequal.
    return bytes.substr(0, prefix.size()) == prefix;
  };
  bool bigEndian = false;
  if (starts("\xEF\xBB\xBF")) {
    d.bomLength = 3;
    // The encoding needs no setting here, as a Detection starts out as kUtf8.
    d.declaredChar = scanHead(bytes.substr(3)).charName;
    return d;
  }
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    d.bomLength = 2;
    bigEndian = starts("\xFE\xFF");
    d.encoding = bigEndian ? Encoding::kUtf16Be : Encoding::kUtf16Le;
    d.declaredChar = declaredCharOfUtf16(bytes.substr(2), bigEndian);
    return d;
  }
  // Must come before the header scan, which finds no tags in text with a zero byte beside each
  // letter.
  if (looksLikeUtf16(bytes, bigEndian)) {
    d.encoding = bigEndian ? Encoding::kUtf16Be : Encoding::kUtf16Le;
    d.declaredChar = declaredCharOfUtf16(bytes, bigEndian);
    return d;
  }
  HeadFacts facts = scanHead(bytes);
  d.declaredChar = facts.charName;
  // The bytes win over CHAR: UTF-8 with multibyte sequences, a little
  // damage allowed.
  if (census.multibyte > 0 && census.invalid * 16 <= census.multibyte) {
    // One invalid sequence is allowed for every 16 multibyte ones: with 32 of them 2 pass, while 3
    // leave the choice to the header.
    return d;
  }
  if (facts.seven) return d;                    // GEDCOM 7 is UTF-8
  Encoding declared;
  if (encodingFromCharName(d.declaredChar, declared)) {
    // UNICODE without zero bytes is not UTF-16: most such files are UTF-8.
    bool sixteen =
        declared == Encoding::kUtf16Le || declared == Encoding::kUtf16Be;
    d.encoding = sixteen ? Encoding::kUtf8 : declared;
  } else if (census.invalid > 0) {
    // With no usable CHAR only invalid UTF-8 leads to ANSEL; pure ASCII keeps the default, kUtf8.
    d.encoding = Encoding::kAnsel;  // the default of GEDCOM 5.5
  }
  return d;
}

}  // namespace gedcom

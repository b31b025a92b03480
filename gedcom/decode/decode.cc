/*
 * Turns the raw bytes of a file into UTF-8, with one path for each family of encodings.
 * Single-byte code pages go through 256-entry tables filled once from ICU, UTF-16 units are joined
 * by hand, and UTF-8 and ANSEL are passed on to their own functions. Bad input does not stop the
 * work: its place is taken by U+FFFD, a report is made and decoding goes on.
 */
#include "gedcom/decode/decode.h"

#include <unicode/ucnv.h>

#include <array>
#include <utility>

#include "gedcom/decode/ansel.h"
#include "gedcom/decode/invalid_bytes.h"
#include "gedcom/decode/utf8.h"

namespace gedcom {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

using ByteTable = std::array<char32_t, 256>;

// The Unicode of every byte of a single-byte ICU converter; kInvalid where
// the converter has no mapping.
ByteTable makeTable(const char* converterName) {
  ByteTable table;
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(converterName, &status);
  if (U_SUCCESS(status)) {
    // With the stop callback an unmapped byte ends in an error status, instead of being quietly
    // replaced by a substitute character.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &status);
  }
  for (int b = 0; b < 256; ++b) {
    table[b] = kInvalid;
    // When the converter could not be opened, every entry stays kInvalid; ASCII text still
    // decodes, as decodeSingleByte does not look it up.
    if (U_FAILURE(status)) continue;
    char byte = static_cast<char>(b);
    UChar out[4];
    UErrorCode one = U_ZERO_ERROR;
    ucnv_reset(converter);
    int32_t n = ucnv_toUChars(converter, out, 4, &byte, 1, &one);
    // C1 controls are what ICU gives for the bytes a code page leaves
    // undefined (0x81 in Windows-1252): no text holds them.
    bool control = out[0] >= 0x80 && out[0] <= 0x9F;
    // U+FFFD and U+001A may be substitutes and are not taken as mappings; byte 0x1A itself is
    // entered by the branch below.
    if (U_SUCCESS(one) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A &&
        !control) {
      table[b] = out[0];
    } else if (b == 0x1A) {
      table[b] = 0x1A;
    }
  }
  if (converter) ucnv_close(converter);
  return table;
}

const ByteTable& tableFor(Encoding encoding) {
  // All three tables are built on the first call, whichever encoding is asked for, and then shared
  // by later calls.
  static ByteTable windows = makeTable("windows-1252");
  static ByteTable cp437 = makeTable("ibm-437");
  static ByteTable mac = makeTable("macintosh");
  switch (encoding) {
    case Encoding::kCp437:
      return cp437;
    case Encoding::kMacRoman:
      return mac;
    default:
      return windows;
  }
}

std::string decodeSingleByte(std::string_view bytes, Encoding encoding,
                             Reporter& reporter) {
  const ByteTable& table = tableFor(encoding);
  InvalidBytes invalid(bytes, encoding, reporter);
  std::string out;
  // High bytes grow to two or three bytes, so an eighth is added: 800 bytes reserve 900.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    char32_t c = table[b];
    if (c == kInvalid) {
      // The report needs the offset in the input, not in out, where earlier high bytes have
      // already shifted the positions.
      invalid.report(i);
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

// ASCII that holds high bytes: most such files are really Windows-1252, so
// those bytes are read as that and reported once per byte.
std::string decodeAscii(std::string_view bytes, Reporter& reporter) {
  std::size_t firstHigh = 0;
  while (firstHigh < bytes.size() &&
         static_cast<unsigned char>(bytes[firstHigh]) < 0x80) {
    ++firstHigh;
  }
  if (firstHigh == bytes.size()) return std::string(bytes);
  // The line is that of the first high byte: the line ends before it, plus one.
  reporter.add(ReportKind::kNotAscii, countLineEnds(bytes, 0, firstHigh) + 1,
               "the file says ASCII but holds bytes above 0x7F; they are "
               "read as Windows-1252");
  return decodeSingleByte(bytes, Encoding::kWindows1252, reporter);
}

std::string decodeUtf16(std::string_view bytes, bool bigEndian,
                        Reporter& reporter) {
  std::string out;
  out.reserve(bytes.size() / 2 + bytes.size() / 16);
  std::size_t line = 1;
  auto unit = [&](std::size_t i) -> char32_t {
    unsigned char a = static_cast<unsigned char>(bytes[i]);
    unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  auto bad = [&](const char* what) {
    reportInvalidUtf16(reporter, static_cast<std::uint32_t>(line), what);
    appendUtf8(out, 0xFFFD);
  };
  std::size_t i = 0;
  char32_t previous = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c == '\n' || (previous == '\r' && c != '\n')) ++line;
    previous = c;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 3 < bytes.size()) {
        char32_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of 2 then
          // skips the low half.
          appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
          i += 2;
          continue;
        }
      }
      // Only this unit is replaced; the next one is decoded by itself, so D800 0063 becomes U+FFFD
      // and 'c'.
      bad("an unpaired surrogate");
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      bad("an unpaired surrogate");
    } else {
      appendUtf8(out, c);
    }
  }
  // The loop takes whole pairs, so with an odd length i stops on the last byte.
  if (i < bytes.size()) bad("an odd last byte");
  return out;
}

}  // namespace

std::string decodeToUtf8(std::string_view bytes, Encoding encoding,
                         Reporter& reporter) {
  switch (encoding) {
    case Encoding::kUtf8: {
      // repairUtf8 changes the text in place, and bytes is only a view, so it gets a copy.
      std::string text(bytes);
      repairUtf8(text, reporter);
      return text;
    }
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be:
      return decodeUtf16(bytes, encoding == Encoding::kUtf16Be, reporter);
    case Encoding::kAnsel:
      return decodeAnsel(bytes, reporter);
    case Encoding::kAscii:
      return decodeAscii(bytes, reporter);
    case Encoding::kWindows1252:
    case Encoding::kCp437:
    case Encoding::kMacRoman:
      return decodeSingleByte(bytes, encoding, reporter);
  }
  // Reached only by a value outside the enumeration; the bytes then pass unchanged.
  return std::string(bytes);
}

}  // namespace gedcom

/*
 * Tests finding the encoding and decoding from it, first together and then apart. The early tests
 * build small GEDCOM files, read them whole and compare the detected encoding, the name that comes
 * out and the reports. Later ones hand short byte strings straight to decodeToUtf8 with a stated
 * encoding, so that detection plays no part in the result. The last one checks the lookup of CHAR
 * names alone.
 */
#include "gedcom/decode/encoding.h"

#include <gtest/gtest.h>

#include "gedcom/decode/decode.h"
#include "gedcom/decode/test_bytes.h"

namespace gedcom {
namespace {

// UTF-16 of an ASCII-or-Latin-1 UTF-8 text, made by hand.
std::string utf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t u = c;
    // A lead byte takes its continuation byte along: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Two
    // bytes are all this handles, so the text must stay below U+0800.
    if (c >= 0xC0) {
      u = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    }
    // The two halves are the same for both byte orders and only swap places: U+00E9 is E9 00 in
    // little endian and 00 E9 in big endian.
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

struct EncodingCase {
  const char* label;
  // A std::string, because the UTF-16 cases hold zero bytes, at which a C string would end.
  std::string bytes;
  Encoding expected;
};

TEST(EncodingTest, EachEncodingDecodesToTheSameText) {
  const std::string utf8 = personFile("UTF-8", "Jos\xC3\xA9 /M\xC3\xBCller/");
  const std::string unicode =
      personFile("UNICODE", "Jos\xC3\xA9 /M\xC3\xBCller/");
  // Each entry spells the same name in its own bytes, so one expected string serves them all. The
  // big endian case declares ANSEL to show that zero bytes outrank CHAR. Literals are split after
  // an escape such as \xE2 where the next letter is a hex digit, which would otherwise be read as
  // part of the escape.
  const EncodingCase cases[] = {
      {"UTF-8", utf8, Encoding::kUtf8},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, Encoding::kUtf8},
      {"UTF-8 without CHAR", personFile("", "Jos\xC3\xA9 /M\xC3\xBCller/"),
       Encoding::kUtf8},
      {"UTF-16LE with mark", "\xFF\xFE" + utf16(unicode, false),
       Encoding::kUtf16Le},
      {"UTF-16BE with mark", "\xFE\xFF" + utf16(unicode, true),
       Encoding::kUtf16Be},
      {"UTF-16LE by zero bytes", utf16(unicode, false), Encoding::kUtf16Le},
      {"UTF-16BE by zero bytes, CHAR ANSEL",
       utf16(personFile("ANSEL", "Jos\xC3\xA9 /M\xC3\xBCller/"), true),
       Encoding::kUtf16Be},
      {"ANSEL",
       personFile("ANSEL",
                  "Jos\xE2"
                  "e /M\xE8u"
                  "ller/"),
       Encoding::kAnsel},
      {"no CHAR, not UTF-8: ANSEL",
       personFile("",
                  "Jos\xE2"
                  "e /M\xE8u"
                  "ller/"),
       Encoding::kAnsel},
      {"ANSI", personFile("ANSI", "Jos\xE9 /M\xFCller/"),
       Encoding::kWindows1252},
      {"WINDOWS-1252", personFile("WINDOWS-1252", "Jos\xE9 /M\xFCller/"),
       Encoding::kWindows1252},
      {"CP1252", personFile("cp1252", "Jos\xE9 /M\xFCller/"),
       Encoding::kWindows1252},
      {"IBM WINDOWS", personFile("IBM WINDOWS", "Jos\xE9 /M\xFCller/"),
       Encoding::kWindows1252},
      {"ISO-8859-1", personFile("ISO-8859-1", "Jos\xE9 /M\xFCller/"),
       Encoding::kWindows1252},
      {"LATIN1", personFile("LATIN1", "Jos\xE9 /M\xFCller/"),
       Encoding::kWindows1252},
      {"IBMPC", personFile("IBMPC", "Jos\x82 /M\x81ller/"), Encoding::kCp437},
      {"MACINTOSH", personFile("MACINTOSH", "Jos\x8E /M\x9Fller/"),
       Encoding::kMacRoman},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reading r = readBytes(c.bytes);
    // Stops the test at a refused file, since the name below is taken from the document.
    ASSERT_FALSE(r.doc.refused()) << r.doc.refusal().message;
    EXPECT_EQ(detectEncoding(c.bytes).encoding, c.expected);
    EXPECT_EQ(firstName(r.doc), "Jos\xC3\xA9 /M\xC3\xBCller/");
    // None of these files may cause a report, not even those whose CHAR is absent or contradicted
    // by the bytes.
    EXPECT_TRUE(r.reports.empty());
  }
}

TEST(EncodingTest, AsciiFileIsReadAsAscii) {
  const std::string bytes = personFile("ASCII", "John /Smith/");
  Reading r = readBytes(bytes);
  // Pure ASCII would be taken for UTF-8 by default; it is the header's CHAR that makes it kAscii.
  EXPECT_EQ(detectEncoding(bytes).encoding, Encoding::kAscii);
  EXPECT_EQ(detectEncoding(bytes).declaredChar, "ASCII");
  EXPECT_EQ(firstName(r.doc), "John /Smith/");
}

TEST(EncodingTest, AsciiWithHighBytesIsReadAsWindows1252AndReported) {
  Reading r = readBytes(personFile("ASCII", "Jos\xE9 /Smith/"));
  EXPECT_EQ(firstName(r.doc), "Jos\xC3\xA9 /Smith/");
  // The lone 0xE9 is no UTF-8 sequence, so CHAR ASCII stands and decodeAscii reads the byte as
  // Windows-1252, with one report for the file.
  EXPECT_EQ(r.reports.count(ReportKind::kNotAscii), 1u);
}

TEST(EncodingTest, Utf8BytesWinOverTheDeclaredCharacterSet) {
  for (const char* declared : {"ANSEL", "ANSI", "IBMPC", "ASCII"}) {
    SCOPED_TRACE(declared);
    // The name brings two multibyte sequences and no invalid byte, enough for the census to settle
    // on UTF-8 before CHAR is looked up.
    const std::string bytes =
        personFile(declared, "Ren\xC3\xA9 /\xC5\x81ukasz/");
    Reading r = readBytes(bytes);
    EXPECT_EQ(detectEncoding(bytes).encoding, Encoding::kUtf8);
    // The overruled CHAR must still be handed back as the header gave it.
    EXPECT_EQ(detectEncoding(bytes).declaredChar, declared);
    EXPECT_EQ(firstName(r.doc), "Ren\xC3\xA9 /\xC5\x81ukasz/");
  }
}

TEST(EncodingTest, HeaderDecidesWhenTheBytesDoNot) {
  struct HeaderCase {
    const char* label;
    std::string bytes;
    Encoding expected;
  };
  // In the first case version 7 keeps UTF-8 despite the bad byte. In the second, VERS 7.1 stands
  // under SOUR and must not count, so the stray 0xE9 leads to ANSEL. EBCDIC is not in the table of
  // names, and without invalid bytes the default remains.
  const HeaderCase cases[] = {
      {"7.0 without CHAR, a bad byte",
       "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Jos\xE9\n0 TRLR\n",
       Encoding::kUtf8},
      {"5.5.1 source version 7",
       "0 HEAD\n1 SOUR X\n2 VERS 7.1\n1 GEDC\n2 VERS 5.5.1\n0 TRLR\n\xE9",
       Encoding::kAnsel},
      {"UNICODE without zero bytes", personFile("UNICODE", "Jos\xE9"),
       Encoding::kUtf8},
      {"unknown CHAR, pure ASCII", personFile("EBCDIC", "A"), Encoding::kUtf8},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(detectEncoding(c.bytes).encoding, c.expected);
  }
}

TEST(EncodingTest, AnselMarksComeBeforeTheirLetter) {
  // Both fields are written as bytes, so the order of mark and letter can be seen: the mark leads
  // in ansel, while in utf8 the two are one character, or the letter leads where no such character
  // exists.
  struct AnselCase {
    std::string ansel;
    std::string utf8;
  };
  // clang-format off
  const AnselCase cases[] = {
      {"\xE2" "e", "\xC3\xA9"},                  // acute: é
      {"\xE8" "A", "\xC3\x84"},                  // umlaut: Ä
      {"\xF0" "c", "\xC3\xA7"},                  // cedilla: ç
      {"\xE9" "r", "\xC5\x99"},                  // caron: ř
      {"\xE3\xE2" "a", "\xE1\xBA\xA5"},          // two marks, inner first: ấ
      {"\xA1" "ukasz", "\xC5\x81ukasz"},         // Ł
      {"\xCF \xC7", "\xC3\x9F \xC3\x9F"},        // both es-zet codes
      {"\xE4" "q", "q\xCC\x83"},                 // no precomposed q̃
      {"\xBE\xBF", "\xE2\x96\xA1\xE2\x96\xA0"},  // the boxes
  };
  // clang-format on

  for (const AnselCase& c : cases) {
    Reporter reporter;
    EXPECT_EQ(decodeToUtf8(c.ansel, Encoding::kAnsel, reporter), c.utf8);
    // Every byte used above is defined in ANSEL, so none may be reported.
    EXPECT_TRUE(reporter.empty());
  }
}

TEST(EncodingTest, InvalidBytesBecomeReplacementsWithTheirLines) {
  struct BadCase {
    const char* label;
    std::string bytes;
    Encoding encoding;
  };
  const BadCase cases[] = {
      {"UTF-8",
       "a\n\nb\xFF"
       "c",
       Encoding::kUtf8},
      {"UTF-8 cut sequence",
       "a\r\n\r\nb\xE2\x82"
       "c",
       Encoding::kUtf8},
      {"ANSEL",
       "a\r\rb\x80"
       "c",
       Encoding::kAnsel},
      {"Windows-1252",
       "a\n\nb\x81"
       "c",
       Encoding::kWindows1252},
      {"UTF-16 lone surrogate",
       std::string("a\0\n\0\n\0b\0\x00\xD8"
                   "c\0",
                   12),
       Encoding::kUtf16Le},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reporter reporter;
    std::string text = decodeToUtf8(c.bytes, c.encoding, reporter);
    // Line ends must come through unchanged, so the expected ones are taken from the input. CR LF
    // has to be told from a lone CR, as both contain '\r'; the UTF-16 case holds no '\r' and
    // expects plain line feeds.
    std::string lineEnds =
        c.bytes.find('\r') != std::string::npos
            ? (c.bytes.find("\r\n") != std::string::npos ? "\r\n\r\n" : "\r\r")
            : "\n\n";
    EXPECT_EQ(text, "a" + lineEnds +
                        "b\xEF\xBF\xBD"
                        "c");
    // Asserted rather than expected, as the next line reads the first report.
    ASSERT_EQ(reporter.count(ReportKind::kInvalidByte), 1u);
    EXPECT_EQ(reporter.reports()[0].line, 3u);
  }
}

TEST(EncodingTest, ManyInvalidBytesAreCountedAndTheFirstKept) {
  std::string bytes;
  // One bad byte on each line makes the number of a report equal to its line.
  for (int i = 0; i < 3000; ++i) bytes += "\xFF\n";
  Reporter reporter(1000);
  decodeToUtf8(bytes, Encoding::kUtf8, reporter);
  // The limit of 1000 bounds the reports that are stored, not the count, which goes on to 3000.
  ASSERT_EQ(reporter.count(ReportKind::kInvalidByte), 3000u);
  ASSERT_EQ(reporter.reports().size(), 1000u);
  EXPECT_EQ(reporter.reports().back().line, 1000u);
  EXPECT_EQ(reporter.reports().back().text,
            "byte 0xFF is not valid UTF-8; read as U+FFFD");
  EXPECT_FALSE(reporter.keeps(ReportKind::kInvalidByte));
}

TEST(EncodingTest, CharNamesAreMatchedLoosely) {
  // Has no value until a lookup succeeds, so it is compared only after a name that is known.
  Encoding e;
  EXPECT_TRUE(encodingFromCharName("utf-8", e));
  EXPECT_EQ(e, Encoding::kUtf8);
  // Becomes "WINDOWS1252" once the blanks and the hyphen are gone, just as "ibm pc" becomes
  // "IBMPC".
  EXPECT_TRUE(encodingFromCharName(" Windows-1252 ", e));
  EXPECT_EQ(e, Encoding::kWindows1252);
  EXPECT_TRUE(encodingFromCharName("ibm pc", e));
  EXPECT_EQ(e, Encoding::kCp437);
  EXPECT_FALSE(encodingFromCharName("EBCDIC", e));
}

}  // namespace
}  // namespace gedcom

/*
 * Converts UTF-8 text for fixed PAF fields and reports what the conversion cost. to437 converts
 * and reports losses by kind; piece builds on it and then applies the length limit, so one text
 * can be reported both for its letters and for its cut.
 */
#include "gedcom_import/text_fit.h"

#include "gedcom/decode/cp437.h"
#include "platform/code_page_437.h"

namespace gedcom_import {

namespace {

// Printable ASCII reads the same in code page 437 and needs no conversion.
bool plainAscii(std::string_view text, bool lines) {
  // Bytes of multi-byte characters fail the test whether char is signed (below 0x20) or unsigned
  // (above 0x7E).
  for (char c : text) {
    if ((c < 0x20 || c > 0x7E) && !(lines && c == '\n')) return false;
  }
  return true;
}

}  // namespace

Fitted TextFitter::to437(std::string_view utf8, const Origin& origin,
                         bool lines) {
  if (plainAscii(utf8, lines)) return {std::string(utf8)};
  gedcom::Counts counts;
  Fitted out;
  out.text = gedcom::utf8ToCp437(
      utf8, counts,
      lines ? gedcom::LineFeeds::kKeep : gedcom::LineFeeds::kReplace);
  const std::string field(origin.field);
  if (counts.transliterated > 0) {
    losses_.add(gedcom::ReportKind::kTransliterated, origin.line, origin.xref,
                field + ": " + std::to_string(counts.transliterated) +
                    " letter(s) outside code page 437 spelled otherwise");
  }
  if (counts.controls > 0) {
    losses_.add(gedcom::ReportKind::kControlCharacter, origin.line, origin.xref,
                field + ": " + std::to_string(counts.controls) +
                    " control character(s) written as '?'");
  }
  // Controls are counted among the replaced characters too: with 5 replaced, 2 of them controls, 3
  // are reported here.
  const size_t other = counts.replaced - counts.controls;
  if (other > 0) {
    losses_.add(gedcom::ReportKind::kUnknownCharacter, origin.line, origin.xref,
                field + ": " + std::to_string(other) +
                    " character(s) code page 437 cannot spell, written as '?'");
  }
  out.lost = counts.transliterated > 0 || counts.replaced > 0;
  return out;
}

Fitted TextFitter::piece(std::string_view utf8, const Origin& origin,
                         gedcom::ReportKind cutKind) {
  Fitted out = to437(utf8, origin);
  // Code page 437 takes one byte a character, so the size counts characters and the cut splits
  // none: 17 stay whole, 18 lose one.
  if (out.text.size() > kPieceLength) {
    losses_.add(cutKind, origin.line, origin.xref,
                std::string(origin.field) + " \"" + std::string(utf8) +
                    "\" kept as \"" +
                    platform::cp437ToUtf8(out.text.substr(0, kPieceLength)) + "\"");
    out.text.resize(kPieceLength);
    out.lost = out.cut = true;
  }
  return out;
}

}  // namespace gedcom_import

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gedcom/reporter.h"

// UTF-8 text made into code page 437 text for a PAF field, every change
// recorded as a loss.
namespace gedcom_import {

inline constexpr size_t kPieceLength = 17;

// Where a text comes from, for the loss list.
struct Origin {
  std::uint32_t line = 0;
  std::string_view xref;
  std::string_view field;  // "name", "birth place", "notes", ...
};

// A text in code page 437 and what making it cost.
struct Fitted {
  std::string text;
  bool lost = false;  // a loss was reported: a letter, a character, a cut
  bool cut = false;   // cut to kPieceLength
};

class TextFitter {
 public:
  explicit TextFitter(gedcom::Reporter& losses) : losses_(losses) {}

  // The text in code page 437; transliterated letters and replaced control
  // characters are reported as losses. Line feeds are kept when `lines`.
  Fitted to437(std::string_view utf8, const Origin& origin, bool lines = false);
  // A name piece or place level: in 437 and cut to 17 characters, a cut
  // reported as a loss of `cutKind` (kNameCut, kPlaceCut); the caller keeps
  // the original of a cut text in the notes.
  Fitted piece(std::string_view utf8, const Origin& origin,
               gedcom::ReportKind cutKind);

 private:
  gedcom::Reporter& losses_;
};

}  // namespace gedcom_import

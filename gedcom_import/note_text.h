#pragma once

#include <string>
#include <string_view>

namespace gedcom_import {

inline constexpr size_t kNoteLineWidth = 78;

// Breaks every line longer than `width` at blanks into lines of at most
// `width` characters (one byte each); a word longer than `width` stands
// alone on its line, unbroken. The blank at a break is dropped.
std::string wrapLines(std::string_view text, size_t width = kNoteLineWidth);

}  // namespace gedcom_import

#pragma once

#include <string>
#include <string_view>

#include "gedcom/lineage.h"
#include "gedcom/reporter.h"

namespace gedcom_import {

inline constexpr size_t kNoteLineWidth = 78;

// Breaks every line longer than `width` at blanks into lines of at most
// `width` characters (one byte each); a word longer than `width` stands
// alone on its line, unbroken. The blank at a break is dropped.
std::string wrapLines(std::string_view text, size_t width = kNoteLineWidth);

// True when a NOTE or SNOTE of the person `xref` gives text for the notes:
// not a pointer to no note (reported, unless it is @VOID@), not blank.
bool noteHasText(const gedcom::Note& note, std::string_view xref,
                 gedcom::Reporter& losses);

}  // namespace gedcom_import

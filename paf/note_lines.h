#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paf/records.h"

// A person's notes as the notes page prints them. The notes page writes the
// name line and then the lines of the note walk (paf/note_walk.h), every new
// line indented by two blanks, and prints each line without its trailing
// blanks.
namespace paf {

// The lines of one person's notes, in code page 437: first the text that
// follows the name on the name line (usually none), then every following
// line without its two-blank indent, trailing blanks trimmed; empty lines at
// the end are dropped. A line is kept whole: the notes page prints a line
// longer than 254 characters on two, which is a limit of the page, not a
// break in the text. `records` are the note texts of the chain, in order.
std::vector<std::string> printedNoteLines(
    const std::vector<const uint8_t*>& records);

}  // namespace paf

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Names as a search compares them: letters without their accents and case,
// everything else a gap between words. "Müller-Lüdenscheidt" and "MULLER
// ludenscheidt" fold to the same words.
namespace person_search {

// The words of a UTF-8 text, folded: letters to lower case with accents and
// other marks removed (ß to ss, æ to ae, ø to o, Ł to l, and letters of other
// scripts spelled in Latin), digits kept, every other character a separator.
// Invalid UTF-8 separates words too.
std::vector<std::string> foldedWords(std::string_view utf8);

}  // namespace person_search

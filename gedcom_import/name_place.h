#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Names and places of GEDCOM text taken apart into the pieces of a PAF
// record, still in UTF-8 and uncut.
namespace gedcom_import {

// The NAME line of a person and the piece lines under it (absent ones are
// nullopt).
struct NameSource {
  std::string_view name;
  std::optional<std::string_view> givn{}, surn{}, nsfx{}, npfx{};
};

struct NameParts {
  std::vector<std::string> given;  // every given name, in order
  std::string surname;
  std::string title;
};

// Each piece from its own line when given, else from NAME ("Given Names
// /Surname/ Suffix"); the title is the suffix, else the prefix.
NameParts nameParts(const NameSource& source);

// NAME as a person reads it: slashes dropped, blanks collapsed.
std::string plainName(std::string_view name);

// The levels of a PLAC value, smallest first: split at commas, blanks
// trimmed; an empty level is the empty text; trailing empty levels dropped.
std::vector<std::string> placeLevels(std::string_view place);

// Splits at blanks (and commas, which GEDCOM allows between name pieces).
std::vector<std::string> splitWords(std::string_view text);

std::string_view trimBlanks(std::string_view text);

}  // namespace gedcom_import

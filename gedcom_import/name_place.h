#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gedcom/lineage.h"

// Names and places of GEDCOM text taken apart into the pieces of a PAF
// record, still in UTF-8 and uncut.
namespace gedcom_import {

struct NameParts {
  std::vector<std::string> given;  // every given name, in order
  std::string surname;
  std::string title;
};

// Each piece from its own line when given, else from NAME ("Given Names
// /Surname/ Suffix"); the title is the suffix, else the prefix.
NameParts nameParts(const gedcom::Name& name);

// NAME as a person reads it: slashes dropped, blanks collapsed.
std::string plainName(std::string_view name);

// The levels of a PLAC value, smallest first: split at commas, blanks
// trimmed; an empty level is the empty text; trailing empty levels dropped.
std::vector<std::string> placeLevels(std::string_view place);

// Splits at blanks (and commas, which GEDCOM allows between name pieces).
std::vector<std::string> splitWords(std::string_view text);

std::string_view trimBlanks(std::string_view text);

}  // namespace gedcom_import

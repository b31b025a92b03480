#pragma once

#include <string>

#include "gedcom/document.h"

namespace gedcom_import {

// The texts besides the PAF name pieces that a search finds a person by,
// one a line, as the file writes them: every NAME (the slashes taken out,
// so that a surname prefix such as "de" stays a word of it) with its
// nicknames, aliases and name prefixes and suffixes, and the person's
// titles (TITL), nicknames and aliases.
std::string searchNames(const gedcom::Document& doc, gedcom::NodeId person);

}  // namespace gedcom_import

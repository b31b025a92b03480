#pragma once
// The whole GEDCOM reader: the bytes of a file to a Document.

#include <string>

#include "gedcom/document.h"
#include "gedcom/reporter.h"

namespace gedcom {

// Reads a whole GEDCOM file given as its bytes: finds its encoding, decodes
// it to UTF-8 and reads the text (see buildDocument). Never throws on bad
// input: problems that still leave a document go to the reporter (with line
// numbers), a file that is not GEDCOM comes back refused. Taking the bytes by
// value lets a UTF-8 file be parsed in place without a copy.
Document readDocument(std::string bytes, Reporter& reporter);

}  // namespace gedcom

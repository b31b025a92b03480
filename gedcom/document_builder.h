#pragma once
// Lines to records: the stage of the GEDCOM reader after the line reader.

#include <string>

#include "gedcom/document.h"
#include "gedcom/line_reader.h"
#include "gedcom/reporter.h"

namespace gedcom {

// Reads a GEDCOM text (UTF-8 without a byte order mark) into a Document.
// Never throws on bad input: problems that still leave a document go to the
// reporter (with line numbers), a text that is not GEDCOM comes back refused.
Document buildDocument(std::string text, Reporter& reporter);

// Makes every line of the reader a node of the document's tree.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(LineReader& lines) : lines_(lines) {}
  Document build();

 private:
  void add(const Line& line);

  LineReader& lines_;
  Document doc_;
};

}  // namespace gedcom

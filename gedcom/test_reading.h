#pragma once
// Helpers for the reader's tests: a GEDCOM text in a few lines, and reading
// it with its reports kept.

#include <string>
#include <string_view>

#include "gedcom/document.h"
#include "gedcom/document_builder.h"
#include "gedcom/reporter.h"

namespace gedcom {

struct Reading {
  Reporter reports;
  Document doc;
};

// Reads text already in UTF-8.
inline Reading readText(std::string text) {
  Reading r;
  r.doc = buildDocument(std::move(text), r.reports);
  return r;
}

// A file with HEAD (with CHAR when given), one person of the given NAME
// value, and TRLR; name is in whatever encoding the test makes.
inline std::string personFile(std::string_view charName, std::string_view name,
                              std::string_view eol = "\n") {
  std::string s = "0 HEAD";
  s += eol;
  if (!charName.empty()) {
    s += "1 CHAR ";
    s += charName;
    s += eol;
  }
  s += "0 @I1@ INDI";
  s += eol;
  s += "1 NAME ";
  s += name;
  s += eol;
  s += "0 TRLR";
  s += eol;
  return s;
}

// The NAME of the first INDI, or "<none>".
inline std::string firstName(const Document& doc) {
  for (NodeId rec : doc.records()) {
    if (doc.tag(rec) == "INDI") return std::string(doc.childValue(rec, "NAME"));
  }
  return "<none>";
}

}  // namespace gedcom

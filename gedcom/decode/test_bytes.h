#pragma once
// Reading a file's bytes, for the tests of decoding.

#include <string>
#include <utility>

#include "gedcom/decode/read_document.h"
#include "gedcom/test_reading.h"

namespace gedcom {

inline Reading readBytes(std::string bytes) {
  Reading r;
  r.doc = readDocument(std::move(bytes), r.reports);
  return r;
}

}  // namespace gedcom

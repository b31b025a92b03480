#pragma once

#include <functional>
#include <string>
#include <vector>

// The output directory, written as a whole or not at all: every file goes
// into a work directory inside DIR first and is renamed into place at the
// end.
namespace gedcom_import {

// A file and the function that makes its bytes (called once, when the file
// is written, so that only one file's bytes are held at a time).
struct OutputFile {
  std::string name;
  std::function<std::string()> bytes;
};

// Refuses the import (gedcom_import/refusal.h) when DIR cannot take the
// database: not a directory, or already holding a PAF database and
// `replace` not given.
void checkTarget(const std::string& dir, bool replace);

// Writes the files into DIR (made with its parents when missing). On failure
// DIR is left as it was and the import is refused with the reason.
void writeAll(const std::string& dir, const std::vector<OutputFile>& files,
              bool replace);

}  // namespace gedcom_import

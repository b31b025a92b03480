#pragma once

#include <string>
#include <vector>

#include "platform/folder_switch.h"

// The output directory, switched whole: after a failure of any step, and
// after the process is killed at any moment, DIR holds either its old
// database or the new one (all of the import's files from one side), never
// a mixture; the files in DIR that are not the import's are kept as they
// are (see platform/folder_switch.h for how).
namespace gedcom_import {

// A file and the function that makes its bytes (called once, when the file
// is written, so that only one file's bytes are held at a time).
using OutputFile = platform::NewFile;

// The names of the files an import writes: the five PAF files, xrefs.txt,
// import-report.txt and restricted.txt (written only when the database
// holds restricted records or events; an old one goes with the rest).
std::vector<std::string> importFileNames();

// Completes or undoes an import into DIR that was interrupted (a crash, a
// kill), before anything looks at DIR; the lines say what was found.
std::vector<std::string> recoverTarget(const std::string& dir);

// Refuses the import (gedcom_import/refusal.h) when DIR cannot take the
// database: not a directory, or already holding a PAF database and
// `replace` not given.
void checkTarget(const std::string& dir, bool replace);

// Writes the files into DIR (made with its parents when missing) and gives
// the warnings of what went wrong once they were in place. On a failure
// before that DIR is left as it was and the import is refused, saying why.
std::vector<std::string> writeAll(const std::string& dir,
                                  const std::vector<OutputFile>& files,
                                  bool replace);

}  // namespace gedcom_import

#pragma once

#include <string>

#include "gedcom_import/import.h"

// The database folder of a family opened for charts: a folder of the
// caller's own that holds the five PAF files the charts are made from, so
// that nothing the user does to their files afterwards changes a chart.
// Both make `database` (it must not exist yet; its parent must) and end the
// command (FatalError, status 1) with a message in `program`'s name when
// they cannot.
namespace family_file {

// Copies the five PAF files of the folder `input`. A file that changes
// while it is copied (a program saving it) is read again; one that does not
// hold still is refused.
void copyPafFolder(const std::string& input, const std::string& database,
                   const std::string& program);

// Writes `bytes` into the new file `path` of a database folder.
void writeFolderFile(const std::string& path, const std::string& bytes,
                     const std::string& program);

// Writes the imported database, with xrefs.txt and import-report.txt for a
// user who keeps the run.
void writeImport(const gedcom_import::Import& import,
                 const std::string& database, const std::string& program);

}  // namespace family_file

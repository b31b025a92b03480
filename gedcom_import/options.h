#pragma once

#include <string>
#include <vector>

#include "living/privacy.h"

namespace gedcom_import {

struct Options {
  std::string gedcom;
  std::string dir;
  std::string ancestorsOf;  // xref; empty for the whole file
  std::string member;  // the GEDCOM file of an archive; empty: its only one
  bool replace = false;
  bool noFacts = false;    // the notes as before facts were written
  bool noSources = false;  // facts without their citations
  bool quiet = false;
  living::Privacy privacy;  // --living, --living-years, --show-restricted
  bool help = false;
  bool version = false;
};

extern const char kUsage[];

// Reads the words after the program name: options and the two files in any
// order, "--" before files that look like options. False with a message in
// `error` for a usage error.
bool parseOptions(const std::vector<std::string>& words, Options& options,
                  std::string& error);

}  // namespace gedcom_import

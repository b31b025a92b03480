#include "gedcom_import/options.h"

namespace gedcom_import {

const char kUsage[] =
    "usage: paf-import [--ancestors-of XREF] [--replace] [--quiet] GEDCOM DIR\n"
    "Reads a GEDCOM file and writes the five PAF files of its persons and\n"
    "families into DIR (made when missing), with DIR/xrefs.txt (RIN, GEDCOM\n"
    "cross-reference, name, birth and death of every person) and\n"
    "DIR/import-report.txt (everything that did not fit).\n"
    "  --ancestors-of XREF  only that person, their spouses and ancestors\n"
    "  --replace            replace a PAF database already in DIR\n"
    "  --quiet              no summary on standard error, only errors\n"
    "  --help               this text\n"
    "  --version            the version\n"
    "Exit status: 0 written, 1 input refused or not written, 2 usage error.\n";

bool parseOptions(const std::vector<std::string>& words, Options& options,
                  std::string& error) {
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      operands.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else if (word == "--replace") {
      options.replace = true;
    } else if (word == "--quiet" || word == "-q") {
      options.quiet = true;
    } else if (word == "--ancestors-of") {
      if (i + 1 == words.size()) {
        error = "--ancestors-of needs a cross-reference (@I42@)";
        return false;
      }
      options.ancestorsOf = words[++i];
    } else if (word.rfind("--ancestors-of=", 0) == 0) {
      options.ancestorsOf = word.substr(15);
      if (options.ancestorsOf.empty()) {
        error = "--ancestors-of needs a cross-reference (@I42@)";
        return false;
      }
    } else {
      error = "unknown option " + word;
      return false;
    }
  }
  if (options.help || options.version) return true;
  if (operands.size() != 2) {
    error = "give a GEDCOM file and a directory";
    return false;
  }
  options.gedcom = operands[0];
  options.dir = operands[1];
  return true;
}

}  // namespace gedcom_import

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "family_file/chart_making.h"
#include "living/privacy.h"

// The command line of pedigree-pdf:
//   pedigree-pdf [options] INPUT OUTPUT.pdf
//   pedigree-pdf --find WORDS INPUT
//   pedigree-pdf --help | --version
namespace pedigree_pdf {

struct Options {
  std::string input;
  std::string output;
  std::string find;  // --find: the words; empty otherwise
  bool finding = false;
  std::string person;  // empty: RIN 1
  std::string spouse;  // empty: the first partner; "none": none
  family_file::ChartRequest chart;
  bool index = true;
  std::string pngDir;
  std::string keepDir;
  std::string paper = "letter";
  std::string member;  // the GEDCOM file of an archive; empty: its only one
  bool force = false;  // replace an OUTPUT that is not a PDF
  // "typeset": the charts set in proportional type from the family file's
  // data; "printer": the printer's pages as pedigree-render draws them.
  std::string style = "typeset";
  bool quiet = false;
  living::Privacy privacy;  // --living, --living-years, --show-restricted
  bool help = false;
  bool version = false;
};

extern const char kUsage[];
extern const char kHelp[];

// The options of `args` (the words after the program name), or nothing with
// a message line in `error` naming the word that is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    std::string& error);

}  // namespace pedigree_pdf

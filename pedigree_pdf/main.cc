// pedigree-pdf: the charts of one person of a family file as one PDF.
#include <string>
#include <vector>

#include "living/privacy.h"
#include "pedigree_pdf/options.h"
#include "pedigree_pdf/pdf_command.h"
#include "platform/console.h"
#include "platform/run_command.h"

int main(int argc, char** argv) {
  platform::Console console;
  std::string error;
  const auto options = pedigree_pdf::parseOptions(
      std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    console.err("pedigree-pdf: " + error + "\n" + pedigree_pdf::kUsage);
    return 2;
  }
  if (options->help) {
    console.out(std::string(pedigree_pdf::kUsage) + pedigree_pdf::kHelp +
                living::kOptionsHelp);
    return 0;
  }
  if (options->version) {
    console.out("pedigree-pdf " PEDIGREE_VERSION "\n");
    return 0;
  }
  // The libraries' caches are not handed back at the end: the text layout's
  // font map may still hold fontconfig's, and handing those back under it
  // ends the process with an assertion after the PDF is written. The
  // system frees them with the process; a leak check is told of them
  // (tests/leak_suppressions.txt).
  return platform::runCommand(console, [&] {
    return pedigree_pdf::runPdfCommand(*options, console);
  });
}

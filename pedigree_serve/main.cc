// pedigree-serve: the charts of a family file as pages for a web browser.
#include <string>
#include <vector>

#include "pedigree_serve/options.h"
#include "pedigree_serve/serve_command.h"
#include "platform/console.h"
#include "platform/huge_pages.h"
#include "platform/run_command.h"

int main(int argc, char** argv) {
  // Like paf-import: the import holds buffers of many MB in turn.
  platform::keepFreedMemoryForReuse();
  platform::Console console;
  std::string error;
  const auto options = pedigree_serve::parseOptions(
      std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    console.err("pedigree-serve: " + error + "\n" + pedigree_serve::kUsage);
    return 2;
  }
  if (options->help) {
    console.out(std::string(pedigree_serve::kUsage) +
                pedigree_serve::helpText());
    return 0;
  }
  if (options->version) {
    console.out("pedigree-serve " PEDIGREE_VERSION "\n");
    return 0;
  }
  // The libraries' caches are not handed back at the end: the text layout's
  // font map of the typeset charts may still hold fontconfig's, and handing
  // those back under it ends the process with an assertion. The system
  // frees them with the process (tests/leak_suppressions.txt).
  return platform::runCommand(console, [&] {
    return pedigree_serve::runServeCommand(*options, console);
  });
}

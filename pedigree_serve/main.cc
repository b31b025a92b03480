// pedigree-serve: the charts of a family file as pages for a web browser.
#include <string>
#include <vector>

#include "pedigree_serve/options.h"
#include "pedigree_serve/serve_command.h"
#include "platform/console.h"
#include "platform/fatal.h"

int main(int argc, char** argv) {
  platform::Console console;
  std::string error;
  const auto options = pedigree_serve::parseOptions(
      std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    console.err("pedigree-serve: " + error + "\n" + pedigree_serve::kUsage);
    return 2;
  }
  if (options->help) {
    console.out(std::string(pedigree_serve::kUsage) + pedigree_serve::kHelp);
    return 0;
  }
  if (options->version) {
    console.out("pedigree-serve " PEDIGREE_VERSION "\n");
    return 0;
  }
  try {
    const int status = pedigree_serve::runServeCommand(*options, console);
    console.flush();
    return status;
  } catch (const platform::FatalError& e) {
    console.flush();
    console.err(e.message);
    return platform::exitStatus(e.status);
  }
}

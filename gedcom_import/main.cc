// paf-import: a GEDCOM file into a PAF database.
#include <cstdio>
#include <string>
#include <vector>

#include "gedcom_import/import_command.h"
#include "gedcom_import/options.h"
#include "platform/huge_pages.h"

// Exit status 0 stands for a finished import, help or version, 2 for bad arguments; a FatalError
// gives the status platform::exitStatus makes of it.
int main(int argc, char** argv) {
  using namespace gedcom_import;
  platform::keepFreedMemoryForReuse();
  Options options;
  std::string error;
  if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options,
                    error)) {
    std::fprintf(stderr, "paf-import: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Help is tested before version, so with both given the usage text is printed.
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("paf-import %s\n", PEDIGREE_VERSION);
    return 0;
  }
  try {
    std::fputs(runImport(options).c_str(), stderr);
    return 0;
  } catch (const platform::FatalError& refused) {
    std::fprintf(stderr, "paf-import: %s", refused.message.c_str());
    return platform::exitStatus(refused.status);
  }
}

// paf-export: a PAF database as a GEDCOM file.
#include <string>
#include <vector>

#include "gedcom_export/export_command.h"
#include "platform/console.h"
#include "platform/run_command.h"

int main(int argc, char** argv) {
  platform::Console console;
  return platform::runCommand(console, [&] {
    gedcom_export::runExportCommand(
        std::vector<std::string>(argv + 1, argv + argc), console);
    return 0;
  });
}

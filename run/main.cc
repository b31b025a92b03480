// pedigree: cascading four-generation pedigree charts from a PAF database.
#include "platform/console.h"
#include "platform/run_command.h"
#include "run/pedigree_command.h"

int main(int argc, char** argv) {
  platform::Console console;
  return platform::runCommand(console, [&] {
    return run::pedigreeCommand(argc, argv,
                                run::RunEnvironment{console, run::localToday});
  });
}

// pedigree: cascading four-generation pedigree charts from a PAF database.
#include "platform/console.h"
#include "platform/run_command.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  platform::Console console;
  return platform::runCommand(console, [&] {
    return run::runCharts(argc, argv,
                          run::RunEnvironment{console, run::localToday});
  });
}

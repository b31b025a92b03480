// pedigree: cascading four-generation pedigree charts from a PAF database.
#include "platform/console.h"
#include "platform/fatal.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  platform::Console console;
  try {
    return platform::exitStatus(run::runCharts(
        argc, argv, run::RunEnvironment{console, run::localToday}));
  } catch (const platform::FatalError& e) {
    console.flush();
    return platform::exitStatus(e.status);
  }
}

/*
 * Reads the options into fresh settings, then makes the charts with a plain listener and returns
 * the outcome's status.
 */
#include "run/pedigree_command.h"

#include "fsort/work_files.h"
#include "run/options.h"

namespace run {

int pedigreeCommand(int argc, char** argv, const RunEnvironment& env) {
  chart::RunSettings settings;
  readOptions(argc, argv, settings, env.console);
  const RunFolders here{"", "", fsort::tmpDirFromEnvironment()};
  RunListener nobody;
  return runCharts(settings, here, nobody, env).status;
}

}  // namespace run

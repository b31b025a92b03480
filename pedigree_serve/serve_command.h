#pragma once

#include <functional>

#include "pedigree_serve/options.h"
#include "platform/console.h"

// pedigree-serve: opens the family file once, then serves its pages until a
// stop (SIGINT, SIGTERM, SIGHUP). Composes the stages (the family file, the
// person search, the chart run, the renderer) behind the site; holds no rule
// of its own on GEDCOM, charts or drawing.
namespace pedigree_serve {

// Runs the command; gives its exit status (0 after a stop). Ends with a
// FatalError when the input is refused or the port cannot be had.
int runServeCommand(const Options& options, platform::Console& console);

}  // namespace pedigree_serve

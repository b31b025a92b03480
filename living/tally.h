#pragma once

#include <string>

#include "living/privacy.h"
#include "living/rule.h"

// How many persons of an output the rule touched, and the line a door's
// summary prints of it.
namespace living {

struct Tally {
  int livingFull = 0;        // living persons shown in full
  int livingNameOnly = 0;    // living persons shown by name only
  int livingHidden = 0;      // living persons hidden
  int restrictedHidden = 0;  // restricted records hidden (living or not)

  // Counts one person of the output, shown as `shown`.
  void add(const Evidence& evidence, const Privacy& privacy, Shown shown);
};

// The summary's line, without its line end:
//   "3 living persons shown in full; --living names or --living private
//    hides them"
//   "3 living persons shown by name only (--living names)"
//   "3 living persons hidden (--living private)"
// and, where restricted records were hidden, "; 2 restricted records hidden
// (--show-restricted shows them)" under full, "; 1 restricted record
// hidden" alone under the modes that keep them hidden whatever is asked.
std::string summaryLine(const Tally& tally, const Privacy& privacy);

}  // namespace living

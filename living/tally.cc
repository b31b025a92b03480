/*
 * Counts how persons were shown and words the result as one line. Tally::add takes each person
 * with the Shown already decided for them, and summaryLine reports the living count that belongs
 * to the mode, so both need the same Privacy.
 */
#include "living/tally.h"

namespace living {

namespace {

// Only 1 takes the singular; 0 gives "0 living persons".
std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string livingPart(const Tally& tally, const Privacy& privacy) {
  switch (privacy.mode) {
    case Mode::kFull:
      return counted(tally.livingFull, "living person", "living persons") +
             " shown in full; --living names or --living private hides " +
             (tally.livingFull == 1 ? "it" : "them");
    case Mode::kNames:
      return counted(tally.livingNameOnly, "living person", "living persons") +
             " shown by name only (--living names)";
    case Mode::kPrivate:
      return counted(tally.livingHidden, "living person", "living persons") +
             " hidden (--living private)";
  }
  return {};
}

}  // namespace

void Tally::add(const Evidence& evidence, const Privacy& privacy, Shown shown) {
  // A hidden marked person is counted here alone, living or not, so nobody lands in two counts.
  // One shown despite the mark goes on to the living counts.
  if (evidence.restriction != Restriction::kNone && shown == Shown::kHidden) {
    ++restrictedHidden;
    return;
  }
  if (!isLiving(evidence, privacy)) return;
  switch (shown) {
    case Shown::kFull:
      ++livingFull;
      break;
    case Shown::kNameOnly:
      ++livingNameOnly;
      break;
    case Shown::kHidden:
      ++livingHidden;
      break;
  }
}

std::string summaryLine(const Tally& tally, const Privacy& privacy) {
  std::string line = livingPart(tally, privacy);
  if (tally.restrictedHidden > 0) {
    line += "; " +
            counted(tally.restrictedHidden, "restricted record",
                    "restricted records") +
            " hidden";
    // The hint appears in full mode only, because checkOptions refuses --show-restricted with the
    // other modes.
    if (privacy.mode == Mode::kFull) {
      line += tally.restrictedHidden == 1 ? " (--show-restricted shows it)"
                                          : " (--show-restricted shows them)";
    }
  }
  return line;
}

}  // namespace living

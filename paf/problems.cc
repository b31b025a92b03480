/*
 * Turns a Problem into console text and passes it on. reportProblem works on its own copy: it
 * fills in the text by kind, prints it on the stream for that kind, and only then calls the sink,
 * which so receives the finished text. describeProblem builds on that stored text and does not
 * make it anew, so it expects a problem that has been through reportProblem.
 */
#include "paf/problems.h"

#include <cstdio>
#include <cstring>

namespace paf {
namespace {

std::string consoleText(const Problem& p) {
  char text[512];
  // The buffer starts out unset, so a new kind needs a case here before its text is returned.
  switch (p.kind) {
    case Problem::Kind::kCannotOpen:
      std::snprintf(text, sizeof text, "Cannot open %s.\n", p.file.c_str());
      break;
    case Problem::Kind::kReadError:
      std::snprintf(text, sizeof text, "Error in read %u\n", p.record);
      break;
    case Problem::Kind::kMarriageChainLoop:
      std::snprintf(text, sizeof text,
                    "Marriage chain of RIN %u loops at MRIN %u\n", p.rin,
                    p.record);
      break;
    case Problem::Kind::kNoteChainLoop:
      std::snprintf(text, sizeof text,
                    "Note chain of RIN %u loops at record %u\n", p.rin,
                    p.record);
      break;
    case Problem::Kind::kSlotSeekError:
      std::snprintf(text, sizeof text, "Seek error on %s, rin # %u\n",
                    p.file.c_str(), p.record);
      break;
  }
  return text;
}

bool onStandardOutput(Problem::Kind kind) {
  return kind == Problem::Kind::kReadError ||
         kind == Problem::Kind::kSlotSeekError;
}

}  // namespace

void reportProblem(platform::Console& console, ProblemSink* sink,
                   Problem problem) {
  problem.text = consoleText(problem);
  if (onStandardOutput(problem.kind)) {
    console.out(problem.text);
  } else {
    console.err(problem.text);
  }
  if (sink != nullptr) sink->problem(problem);
}

std::string describeProblem(const Problem& problem) {
  std::string line = problem.text;
  // Strips line ends and full stops in any mix, so "Cannot open name2.dat.\n" loses both and the
  // reason can follow the colon.
  while (!line.empty() && (line.back() == '\n' || line.back() == '.')) {
    line.pop_back();
  }
  if (problem.error != 0)
    line += std::string(": ") + std::strerror(problem.error);
  return line;
}

}  // namespace paf

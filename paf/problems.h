#pragma once

#include <string>

#include "platform/console.h"

// The problems that a chart run reports on its console and goes on after: a
// PAF file that cannot be opened, a record read that yields nothing, a chain
// of records that loops, a positioning failure in the RIN map. Each is also
// handed, as data, to a sink the caller may give, so that a caller learns
// them without reading console text.
namespace paf {

struct Problem {
  enum class Kind {
    kCannotOpen,         // "Cannot open %s.\n", standard error
    kReadError,          // "Error in read %u\n", standard output
    kMarriageChainLoop,  // "Marriage chain of RIN %u loops at MRIN %u\n"
    kNoteChainLoop,      // "Note chain of RIN %u loops at record %u\n"
    kSlotSeekError,      // "Seek error on %s, rin # %u\n", standard output
  };
  Kind kind = Kind::kReadError;
  std::string file;     // kCannotOpen, kSlotSeekError: the file's name
  int error = 0;        // kCannotOpen, kSlotSeekError: the system's errno
  unsigned record = 0;  // kReadError: the record number; loops: the record
                        // met again; kSlotSeekError: the RIN
  unsigned rin = 0;     // loops: the person whose chain it is
  std::string text;     // the console text, line end included
};

class ProblemSink {
 public:
  virtual ~ProblemSink() = default;
  virtual void problem(const Problem& problem) = 0;
};

// Makes the problem's console text, prints it on the stream its kind goes
// to, and hands it to `sink` when there is one.
void reportProblem(platform::Console& console, ProblemSink* sink,
                   Problem problem);

// One line for a person: the console text without its line end, with the
// system's reason where there is one ("Cannot open name2.dat: No such file
// or directory").
std::string describeProblem(const Problem& problem);

}  // namespace paf

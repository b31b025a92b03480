#pragma once

// The one path of a fatal error: the message has already been written where
// the error arose; FatalError carries the exit status up to main, which is the
// only place that catches it. Nothing on the way removes a work file.
namespace platform {

struct FatalError {
  int status;  // -1 for most errors, 1 after "Too many merge files"
};

[[noreturn]] inline void fatal(int status) { throw FatalError{status}; }

// The process exit status for a program status: -1 becomes 255.
inline int exitStatus(int status) { return status & 0xFF; }

}  // namespace platform

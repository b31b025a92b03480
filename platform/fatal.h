#pragma once

#include <string>
#include <utility>

// The one error convention of every command. An error that ends the command
// is raised where it is found, as a FatalError carrying the exit status and
// the message, and is caught in one place only: the command's main (or, in a
// program that serves many requests, the one place that answers a request),
// which prints the message and returns the status. A throw, not a status
// value handed up by hand: the stages between the place of an error and main
// have nothing to add to it or to undo, so each layer would only pass it on,
// and a forgotten check would turn a failure into a success. Conditions a
// caller expects and acts on (no such record, a person not found) are values.
//
// The chart run prints its messages where they arise, on the console it was
// given, and then throws with an empty message.
// Nothing on the way removes a work file. The catch of a main is
// platform::runCommand (platform/run_command.h).
namespace platform {

struct FatalError {
  int status;  // -1 for most errors of the run, 1 after "Too many merge files"
  std::string message{};  // printed as it stands by main; empty: already out
};

// Ends the command with this status; the message has been printed.
[[noreturn]] inline void fatal(int status) { throw FatalError{status}; }

// Ends the command with this status and message (its own line end included).
[[noreturn]] inline void fail(int status, std::string message) {
  throw FatalError{status, std::move(message)};
}

// Runs `body` and gives what it gives; a FatalError it ends with whose
// message does not start with "PROGRAM: " yet is raised again with that
// before it: for a library's refusal that a program passes on.
template <typename Body>
auto namingProgram(const std::string& program, Body body) -> decltype(body()) {
  try {
    return body();
  } catch (const FatalError& refused) {
    if (refused.message.empty() ||
        refused.message.rfind(program + ": ", 0) == 0)
      throw;
    fail(refused.status, program + ": " + refused.message);
  }
}

// The process exit status for a program status: -1 becomes 255.
inline int exitStatus(int status) { return status & 0xFF; }

}  // namespace platform

#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// The outcome of one run of a built program.
struct RunResult {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
  int status = -1;  // exit status 0..255, or -1 when it did not exit normally
  std::map<std::string, std::string> files;  // files left in the directory
};

struct RunSpec {
  std::vector<std::string> args;             // words after the program name
  std::map<std::string, std::string> files;  // written into the directory first
  std::map<std::string, std::string>
      env;  // set for the child (empty value: set empty)
  std::vector<std::string> unsetEnv;  // removed for the child
  std::string argv0;                  // program name given; default: the path
  double timeoutSeconds = 60;
};

// The path of a program built with the project (PEDIGREE_BIN_DIR, set by the
// test registration, points at the build folder).
std::string builtProgram(const std::string& name);

// Runs `program` in directory `dir` (which the caller owns and may inspect
// after) with the job's arguments and files.
RunResult runProgramIn(const std::string& dir, const std::string& program,
                       const RunSpec& job);

// Runs `program` in a fresh temporary directory that is removed after.
RunResult runProgram(const std::string& program, const RunSpec& job);

}  // namespace testing_support

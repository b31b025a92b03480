#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// How a program that was sent a stop ended.
struct StoppedRun {
  bool reached = false;  // the moment came while the program still ran
  int status = -1;       // exit status 0..255; -1 when it did not exit
  std::string out;       // its standard output
};

// Starts `program` in `dir` with `args` and the variables `env` added,
// waits until `moment()` holds (looked at every millisecond, for at most
// 60 s), sends `signal` and waits for the program to end.
StoppedRun stopWhen(const std::string& dir, const std::string& program,
                    const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env,
                    const std::function<bool()>& moment, int signal);

}  // namespace testing_support

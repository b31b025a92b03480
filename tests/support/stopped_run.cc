/*
 * Forks a program with its standard output on a pipe, polls a caller's condition while it runs,
 * and sends a signal once the condition holds. The child's end is collected first and the pipe is
 * drained after it.
 */
#include "tests/support/stopped_run.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testing_support {

StoppedRun stopWhen(const std::string& dir, const std::string& program,
                    const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env,
                    const std::function<bool()>& moment, int signal) {
  StoppedRun run;
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return run;
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe[1], 1);
    if (::chdir(dir.c_str()) != 0) ::_exit(99);
    for (const auto& [name, value] : env)
      ::setenv(name.c_str(), value.c_str(), 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(98);
  }
  ::close(pipe[1]);
  int wait = 0;
  for (int ms = 0; ms < 60000; ++ms) {
    // The exit is looked at before the moment, so a program that has already ended leaves
    // `reached` false even if the condition holds by now.
    if (::waitpid(pid, &wait, WNOHANG) == pid) break;
    if (moment()) {
      run.reached = true;
      ::kill(pid, signal);
      ::waitpid(pid, &wait, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // When the child was reaped in the loop, this waitpid gives -1; 0 means it outlasted the polling
  // and must be killed.
  if (!run.reached && ::waitpid(pid, &wait, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &wait, 0);
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
    run.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe[0]);
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return run;
}

}  // namespace testing_support

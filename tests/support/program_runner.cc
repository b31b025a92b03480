/*
 * Finds a built program and runs it as a child process, collecting its output, exit status and the
 * files left in its directory. The parent writes the input files before it forks, then drains both
 * pipes together until they close or time runs out. Only after the child is reaped does it read
 * the directory, so the files are in their final state.
 */
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace testing_support {

std::string builtProgram(const std::string& name) {
  const char* dir = std::getenv("PEDIGREE_BIN_DIR");
  std::string base = dir && *dir ? dir : ".";
  // The first executable match wins, in this order of folders.
  for (const char* sub : {"/run/", "/tools/", "/"}) {
    std::string candidate = base + sub + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  throw std::runtime_error("built program not found: " + name);
}

namespace {

double now() {
  timespec ts;
  // The monotonic clock keeps a change of the system time from moving the deadline.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

}  // namespace

RunResult runProgramIn(const std::string& dir, const std::string& program,
                       const RunSpec& job) {
  for (const auto& [name, bytes] : job.files)
    writeFile(dir + "/" + name, bytes);

  int outPipe[2], errPipe[2];
  // Close-on-exec drops the original pipe ends in the new program, while the copies dup2 makes on
  // 1 and 2 stay open.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> words;
  words.push_back(job.argv0.empty() ? program : job.argv0);
  words.insert(words.end(), job.args.begin(), job.args.end());

  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    // _exit leaves without flushing stdio buffers copied from the parent. Status 126 means the
    // directory could not be entered, 127 that exec failed.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    // Removals come first, so a name in both lists ends up set.
    for (const auto& name : job.unsetEnv) ::unsetenv(name.c_str());
    for (const auto& [name, value] : job.env)
      ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);

  RunResult result;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  double deadline = now() + job.timeoutSeconds;
  bool killed = false;
  // The parent has closed its own write ends, so a read gives 0 once no other process holds them.
  // Reading both pipes in one loop keeps the child from blocking on a full one.
  while (open > 0) {
    int left = static_cast<int>((deadline - now()) * 1000);
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    // An interrupted poll is tried again with the time left worked out afresh.
    if (::poll(fds, 2, left) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buf[65536];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, and the loop after this one does not close it twice.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  // A timeout or death by a signal gives -1, which no normal exit can.
  result.status = (!killed && WIFEXITED(wstatus)) ? WEXITSTATUS(wstatus) : -1;
  result.files = filesIn(dir);
  return result;
}

RunResult runProgram(const std::string& program, const RunSpec& job) {
  TempDir dir;
  return runProgramIn(dir.path(), program, job);
}

}  // namespace testing_support

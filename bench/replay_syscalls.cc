// Replays the file system calls of a recorded run: the bare access pattern,
// without any of the program's own work between the calls. The record is an
// strace log of openat, close, pread64, pwrite64, read, write and unlink
// (strace -f -qq -s 0 -e
// trace=openat,close,pread64,pwrite64,read,write,unlink). Writes carry zero
// bytes; console writes go to /dev/null. The replay runs in the current
// directory, which should hold the database as before the run.
//
// Usage: replay-syscalls LOG   prints the calls made and the seconds taken.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

enum class Kind { kOpen, kClose, kPread, kPwrite, kRead, kWrite, kUnlink };

struct Call {
  Kind kind;
  int fd = -1;      // the recorded handle (or the handle an open returned)
  int flags = 0;    // open flags
  size_t size = 0;  // bytes asked for
  long long offset = 0;
  std::string path;
};

int parseFlags(const std::string& text) {
  static const std::map<std::string, int> kFlags = {
      {"O_RDONLY", O_RDONLY},     {"O_WRONLY", O_WRONLY},
      {"O_RDWR", O_RDWR},         {"O_CREAT", O_CREAT},
      {"O_TRUNC", O_TRUNC},       {"O_APPEND", O_APPEND},
      {"O_EXCL", O_EXCL},         {"O_CLOEXEC", O_CLOEXEC},
      {"O_NOFOLLOW", O_NOFOLLOW}, {"O_NONBLOCK", O_NONBLOCK},
      {"O_NOATIME", O_NOATIME}};
  int flags = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    auto found = kFlags.find(text.substr(start, end - start));
    if (found != kFlags.end()) flags |= found->second;
    start = end + 1;
  }
  return flags;
}

// Parses one log line ("PID name(args) = result"); false for other lines.
bool parseLine(const std::string& line, Call& call) {
  size_t open = line.find('(');
  if (open == std::string::npos) return false;
  size_t nameStart = line.rfind(' ', open);
  std::string name =
      line.substr(nameStart == std::string::npos ? 0 : nameStart + 1,
                  open - (nameStart == std::string::npos ? 0 : nameStart + 1));
  size_t equals = line.rfind(" = ");
  if (equals == std::string::npos) return false;
  size_t close = line.rfind(')', equals);
  if (close == std::string::npos || close < open) return false;
  long long result = std::atoll(line.c_str() + equals + 3);
  if (result < 0) return false;  // a failed call is not part of the pattern
  std::string args = line.substr(open + 1, close - open - 1);
  auto field = [&](int n) {  // the n-th comma-separated argument
    size_t start = 0;
    for (int i = 0; i < n; ++i) start = args.find(", ", start) + 2;
    size_t end = args.find(", ", start);
    return args.substr(
        start, end == std::string::npos ? std::string::npos : end - start);
  };
  if (name == "openat") {
    call.kind = Kind::kOpen;
    size_t q1 = args.find('"'), q2 = args.find('"', q1 + 1);
    call.path = args.substr(q1 + 1, q2 - q1 - 1);
    call.flags =
        parseFlags(args.substr(q2 + 3, args.find(", ", q2 + 3) - q2 - 3));
    call.fd = static_cast<int>(result);
  } else if (name == "close") {
    call.kind = Kind::kClose;
    call.fd = std::atoi(args.c_str());
  } else if (name == "unlink") {
    call.kind = Kind::kUnlink;
    call.path = args.substr(1, args.size() - 2);
  } else if (name == "pread64" || name == "pwrite64" || name == "read" ||
             name == "write") {
    call.kind = name == "pread64"    ? Kind::kPread
                : name == "pwrite64" ? Kind::kPwrite
                : name == "read"     ? Kind::kRead
                                     : Kind::kWrite;
    call.fd = std::atoi(args.c_str());
    call.size = static_cast<size_t>(std::atoll(field(2).c_str()));
    if (call.kind == Kind::kPread || call.kind == Kind::kPwrite) {
      call.offset = std::atoll(field(3).c_str());
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay-syscalls LOG\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<Call> calls;
  for (std::string line; std::getline(in, line);) {
    Call call;
    if (parseLine(line, call)) calls.push_back(call);
  }
  std::vector<char> buffer(1 << 20, 0);
  std::map<int, int> handles = {{0, 0}};
  int devNull = ::open("/dev/null", O_WRONLY);
  handles[1] = devNull;
  handles[2] = devNull;
  auto handle = [&](int recorded) {
    auto found = handles.find(recorded);
    return found == handles.end() ? -1 : found->second;
  };

  auto start = std::chrono::steady_clock::now();
  for (const Call& c : calls) {
    size_t size = c.size < buffer.size() ? c.size : buffer.size();
    switch (c.kind) {
      case Kind::kOpen:
        handles[c.fd] = ::open(c.path.c_str(), c.flags, 0666);
        break;
      case Kind::kClose:
        ::close(handle(c.fd));
        handles.erase(c.fd);
        break;
      case Kind::kPread:
        if (::pread(handle(c.fd), buffer.data(), size, c.offset) < 0)
          std::perror("pread");
        break;
      case Kind::kPwrite:
        if (::pwrite(handle(c.fd), buffer.data(), size, c.offset) < 0)
          std::perror("pwrite");
        break;
      case Kind::kRead:
        if (::read(handle(c.fd), buffer.data(), size) < 0) std::perror("read");
        break;
      case Kind::kWrite:
        if (::write(handle(c.fd), buffer.data(), size) < 0)
          std::perror("write");
        break;
      case Kind::kUnlink:
        ::unlink(c.path.c_str());
        break;
    }
  }
  auto end = std::chrono::steady_clock::now();
  std::printf("%zu calls in %.3f s\n", calls.size(),
              std::chrono::duration<double>(end - start).count());
  return 0;
}

#include "gedcom_import/output_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "gedcom_import/refusal.h"

namespace gedcom_import {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPafNames[] = {"name2.dat", "indiv2.dat", "marr2.dat",
                                     "notes2.dat", "namadd2.dat"};

// Writes bytes into a new file and asks the kernel to start writing them to
// the disk (without waiting); gives the open file, or -1 with errno set.
int startFile(const fs::path& path, const std::string& bytes) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      errno = error;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
#ifdef __linux__
  // Only a hint: fsync in finishFile is what makes the data safe.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return fd;
}

// Waits until the file is on the disk and closes it; false with errno set.
bool finishFile(int fd) {
  bool ok = ::fsync(fd) == 0;
  const int error = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok && error != 0) errno = error;
  return ok;
}

std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Writes the files into work in two rounds: every file's bytes first, each
// file's write-back started at once, then fsync of every file. The disk then
// takes the files side by side, and the fsyncs mostly find their data
// written already, instead of each waiting in turn. Gives the message of
// the first file that failed; nothing when all are safely written.
std::optional<std::string> writeFiles(const fs::path& work,
                                      const std::string& dir,
                                      const std::vector<OutputFile>& files) {
  std::vector<std::string> problems(files.size());
  auto failed = [&](size_t i) {
    problems[i] =
        systemError("cannot write " + (fs::path(dir) / files[i].name).string());
  };
  std::vector<int> open;
  for (size_t i = 0; i < files.size(); ++i) {
    const int fd = startFile(work / files[i].name, files[i].bytes());
    if (fd < 0) {
      failed(i);
      break;
    }
    open.push_back(fd);
  }
  for (size_t i = 0; i < open.size(); ++i) {
    if (!finishFile(open[i])) failed(i);
  }
  for (const std::string& problem : problems) {
    if (!problem.empty()) return problem;
  }
  return std::nullopt;
}

}  // namespace

void checkTarget(const std::string& dir, bool replace) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status)) refuse(dir + " exists and is not a directory");
  if (replace) return;
  for (const char* name : kPafNames) {
    if (fs::exists(fs::symlink_status(fs::path(dir) / name, ec))) {
      refuse(dir + " already holds a PAF database (" + name +
             "); give --replace to replace it");
    }
  }
}

void writeAll(const std::string& dir, const std::vector<OutputFile>& files,
              bool replace) {
  std::error_code ec;
  const bool existed = fs::exists(dir, ec);
  if (!existed && !fs::create_directories(dir, ec) && ec) {
    refuse("cannot make " + dir + ": " + ec.message());
  }
  checkTarget(dir, replace);
  std::string pattern = (fs::path(dir) / ".paf-import-XXXXXX").string();
  if (!mkdtemp(pattern.data())) refuse(systemError("cannot write into " + dir));
  const fs::path work = pattern;
  auto undo = [&]() {
    fs::remove_all(work, ec);
    if (!existed) fs::remove(dir, ec);  // removes it only when empty
  };
  if (const std::optional<std::string> failed = writeFiles(work, dir, files)) {
    undo();
    refuse(*failed);
  }
  for (const OutputFile& file : files) {
    fs::rename(work / file.name, fs::path(dir) / file.name, ec);
    if (ec) {
      const std::string failed =
          "cannot rename into " + dir + ": " + ec.message();
      undo();
      refuse(failed);
    }
  }
  fs::remove_all(work, ec);
}

}  // namespace gedcom_import

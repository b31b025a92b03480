/*
 * Fills a new database folder, either with copies of a user's PAF files or with the files of an
 * import. Both ways make the folder first and put each file down through one checked writer. The
 * copying side reads a source file completely into memory and accepts it if its state held still
 * during the read. An error ends the command at the file where it occurs, and what was written
 * before stays in the folder.
 */
#include "family_file/database_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "living/marks.h"
#include "paf/file_table.h"
#include "platform/fatal.h"
#include "platform/file_calls.h"
#include "platform/files.h"

namespace family_file {
namespace {

// How often a file that changes while it is read is read again.
constexpr int kReadTries = 3;

// The error number is a parameter, so a caller can save errno before a later call such as close
// changes it.
[[noreturn]] void failWith(const std::string& program, const std::string& what,
                           const std::string& path, int error) {
  platform::fail(1, program + ": " + what + " " + path + ": " +
                        std::strerror(error) + "\n");
}

void makeFolder(const std::string& database, const std::string& program) {
  // Mode 0700 gives access to the owner alone. An existing path makes mkdir fail, so the files of
  // an earlier run are not mixed with new ones.
  if (::mkdir(database.c_str(), 0700) != 0) {
    failWith(program, "cannot make", database, errno);
  }
}

// A new file at `path` holding `bytes`; every write and the close checked.
void writeNew(const std::string& path, const std::string& bytes,
              const std::string& program) {
  platform::FileCalls& calls = platform::systemFileCalls();
  const int fd = calls.createFile(path);
  if (fd < 0) failWith(program, "cannot write", path, errno);
  const bool written =
      platform::writeAll(calls, fd, bytes.data(), bytes.size());
  // Saved before close can overwrite it. When both a write and the close fail, the write's error
  // is the one reported, as the first cause.
  const int error = errno;
  if (calls.close(fd) != 0 && written)
    failWith(program, "cannot write", path, errno);
  if (!written) failWith(program, "cannot write", path, error);
}

// The nanoseconds are compared too, so that a rewrite of the same length within one second can
// still be told apart.
bool sameState(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

enum class Read { kWhole, kChanged, kFailed };

// The bytes of the open file `fd`, from its start to its end. kChanged when
// its size or time of change moved while it was read, or the bytes read are
// not the size it gave: the copy would then not be one state of the file.
Read readSteady(int fd, std::string& bytes) {
  struct stat before;
  if (::fstat(fd, &before) != 0) return Read::kFailed;
  bytes.clear();
  bytes.reserve(static_cast<size_t>(before.st_size));
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    // Reading at an explicit offset leaves the descriptor's own position at 0, and each call
    // starts with at = 0, so a second try on the same descriptor reads from the beginning again.
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    // A read interrupted by a signal has delivered nothing; it is repeated at the same offset.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Read::kFailed;
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  struct stat after;
  if (::fstat(fd, &after) != 0) return Read::kFailed;
  const bool whole = sameState(before, after) &&
                     bytes.size() == static_cast<size_t>(after.st_size);
  return whole ? Read::kWhole : Read::kChanged;
}

// The bytes of the PAF file at `path`, one state of it.
std::string readPafFile(const std::string& path, const std::string& input,
                        const char* name, const std::string& program) {
  // Checked before the open so that a missing file is explained as a folder without a PAF
  // database, not as a bare system error.
  if (!platform::isRegularFile(path)) {
    platform::fail(1, program + ": " + input + " holds no PAF database (" +
                          name + " is missing)\n");
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) failWith(program, "cannot read", path, errno);
  std::string bytes;
  Read read = Read::kChanged;
  // Starting from kChanged lets the loop run at least once. Success and failure both end it; a
  // changed file is read up to three times, and readSteady clears the bytes of the try before.
  for (int tries = 0; tries < kReadTries && read == Read::kChanged; ++tries) {
    read = readSteady(fd, bytes);
  }
  // Kept for the kFailed message, since the close may set errno anew.
  const int error = errno;
  ::close(fd);
  if (read == Read::kFailed) failWith(program, "cannot read", path, error);
  if (read == Read::kChanged) {
    platform::fail(1, program + ": " + path +
                          " changed while it was read; try again once the "
                          "program that writes it is done\n");
  }
  return bytes;
}

}  // namespace

void copyPafFolder(const std::string& input, const std::string& database,
                   const std::string& program) {
  makeFolder(database, program);
  for (const paf::PafFileKind& file : paf::kPafFiles) {
    // One file is read and written before the next is opened, so a single file at a time is held
    // in memory.
    const std::string bytes = readPafFile(platform::joinPath(input, file.name),
                                          input, file.name, program);
    writeNew(platform::joinPath(database, file.name), bytes, program);
  }
}

void writeFolderFile(const std::string& path, const std::string& bytes,
                     const std::string& program) {
  writeNew(path, bytes, program);
}

void writeImport(const gedcom_import::Import& import,
                 const std::string& database, const std::string& program) {
  makeFolder(database, program);
  // The same n picks the name and the bytes, so the import has to number its files in the order of
  // paf::kPafFiles.
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    writeNew(platform::joinPath(database, paf::kPafFiles[n].name),
             import.fileBytes(n), program);
  }
  writeNew(database + "/xrefs.txt", import.xrefsText(), program);
  writeNew(database + "/import-report.txt", import.reportText(), program);
  // The marks file exists only when there are marks; an import without them leaves no empty file
  // behind.
  if (!import.marks().empty()) {
    writeNew(platform::joinPath(database, living::kMarksFileName),
             living::marksText(import.marks()), program);
  }
}

}  // namespace family_file

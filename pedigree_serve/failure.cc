/*
 * Turns a failed stage's message and the state of the machine into sentences for a user.
 * failureText brings the two together: reasonsIn compares what lookAround measured with what a run
 * needs, and plainMessage rewrites the stage's own words. Both take their wording of error numbers
 * from plainReason. A measurement that fails keeps its default in Surroundings, which reasonsIn
 * reads as nothing to report.
 */
#include "pedigree_serve/failure.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "paf/file_table.h"

namespace pedigree_serve {
namespace {

// A chart run holds about a dozen files open at once, its sort a few more:
// a server with fewer descriptors left than this cannot make a cascade.
constexpr std::size_t kFilesARunNeeds = 16;
// The least room on the disk that a cascade's report and index need to
// begin.
constexpr std::uint64_t kBytesARunNeeds = 1 << 20;

// The errors whose system texts plainMessage puts in plain words.
constexpr int kWorded[] = {ENOSPC, EDQUOT, EIO,    EMFILE, ENFILE, EACCES,
                           ENOENT, EROFS,  ENOMEM, EISDIR, EPERM};

// Counts the entries of /proc/self/fd, one for each descriptor the process holds; the one that the
// walk itself keeps open is among them. An error ends the walk with the count reached by then.
std::size_t openDescriptors() {
  std::error_code ec;
  std::size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end;
       !ec && it != end; it.increment(ec)) {
    ++n;
  }
  return n;
}

// `from` must not be empty, or the search would match everywhere and never end. Going on behind
// the inserted text keeps a replacement that contains `from` from being replaced again.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// A last line without a newline still counts, and a final newline adds no empty line: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool blank(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

std::string plainReason(int error) {
  switch (error) {
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk space allowed to this user is used up";
    case EIO:
      return "the disk could not be read or written (an input/output error)";
    case EMFILE:
      return "too many files are open in the server";
    case ENFILE:
      return "too many files are open on this computer";
    case EACCES:
    case EPERM:
      return "permission is denied";
    case ENOENT:
      return "it is not there (moved or deleted)";
    case EROFS:
      return "the disk can only be read";
    case ENOMEM:
      return "the computer is out of memory";
    case EISDIR:
      return "it is a folder, not a file";
    default: {
      std::string text = std::strerror(error);
      // The words follow a colon inside a sentence, so a leading capital is lowered: "Broken pipe"
      // becomes "broken pipe".
      if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] += 'a' - 'A';
      return text;
    }
  }
}

// For the program "prog", "prog: cannot write x:\nNo space left on device\n" becomes "cannot write
// x: the disk is full\n".
std::string plainMessage(std::string_view message, std::string_view program) {
  std::string text(message);
  for (int error : kWorded)
    replaceAll(text, std::strerror(error), plainReason(error));
  const std::string prefix = std::string(program) + ": ";
  std::vector<std::string> lines = linesOf(text);
  for (std::string& line : lines) {
    if (!program.empty() && line.starts_with(prefix))
      line.erase(0, prefix.size());
  }
  // A loop, since dropping a blank line can uncover a colon line before it. Afterwards the last
  // line left ends no lead-in, so the result is empty or ends in a newline.
  while (!lines.empty() &&
         (blank(lines.back()) || lines.back().ends_with(':'))) {
    lines.pop_back();
  }
  // A line that ends in a colon leads into the one after it: one sentence.
  std::string out;
  for (const std::string& line : lines) {
    if (blank(line)) continue;
    out += line;
    out += line.ends_with(':') ? " " : "\n";
  }
  return out;
}

Surroundings lookAround(const std::string& work, const std::string& database) {
  Surroundings seen;
  struct statvfs disk {};
  if (::statvfs(work.c_str(), &disk) == 0) {
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize, so space reserved
    // for root is not taken for free.
    seen.freeBytes = std::uint64_t{disk.f_bavail} * disk.f_frsize;
    // File systems without a count of entries give 0 of 0.
    if (disk.f_files > 0) seen.freeFileEntries = disk.f_favail;
  }
  seen.openFiles = openDescriptors();
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 &&
      limit.rlim_cur != RLIM_INFINITY) {
    seen.fileLimit = static_cast<std::size_t>(limit.rlim_cur);
  }
  for (const paf::PafFileKind& file : paf::kPafFiles) {
    if (database.empty()) break;  // no database to look at
    const std::string path = database + "/" + file.name;
    // Opening the file tests its presence and the server's permission in one step, and errno then
    // tells which of them failed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      seen.unreadable.emplace_back(file.name, errno);
      continue;
    }
    struct stat status {};
    // A folder can be opened for reading too, so success alone does not prove an ordinary file.
    if (::fstat(fd, &status) == 0 && !S_ISREG(status.st_mode)) {
      seen.unreadable.emplace_back(file.name, 0);
    }
    ::close(fd);
  }
  return seen;
}

std::vector<std::string> reasonsIn(const Surroundings& seen) {
  std::vector<std::string> reasons;
  if (seen.freeBytes < kBytesARunNeeds || seen.freeFileEntries == 0) {
    reasons.push_back("The disk that holds the server's work folder is full.");
  }
  // With a limit of 1024, 1008 open files still pass (1008 + 16 = 1024) and 1009 are reported.
  // SIZE_MAX stands for no known limit.
  if (seen.fileLimit != SIZE_MAX &&
      seen.openFiles + kFilesARunNeeds > seen.fileLimit) {
    reasons.push_back("Too many files are open in the server: it holds " +
                      std::to_string(seen.openFiles) + " of the " +
                      std::to_string(seen.fileLimit) + " it may open.");
  }
  for (const auto& [name, error] : seen.unreadable) {
    // An open refused for want of descriptors says nothing of the file.
    if (error == EMFILE || error == ENFILE) continue;
    reasons.push_back(name + " of the family's database cannot be read: " +
                      (error == 0 ? "it is not a file" : plainReason(error)) +
                      ".");
  }
  return reasons;
}

std::string failureText(std::string_view message, std::string_view program,
                        const Surroundings& seen, std::string_view silent) {
  std::string text;
  for (const std::string& reason : reasonsIn(seen)) text += reason + "\n";
  // plainMessage ends its own text with a newline, so none is added here; `silent` gets one below.
  text += plainMessage(message, program);
  return text.empty() ? std::string(silent) + "\n" : text;
}

}  // namespace pedigree_serve

/*
 * Chooses where the work files go, builds their names, and opens, closes and deletes them.
 * chooseTmpDir must run before makeTmpName, which reads the prefix it leaves in the state.
 * Failures end in different ways: a failed deletion is reported and passed back, too high a file
 * number ends the process, and a failed close goes through sortFailure, where quiet decides
 * between a returned errno and a fatal end.
 */
#include "fsort/work_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fatal.h"
#include "platform/files.h"

namespace fsort {

std::string tmpDirFromEnvironment(const EnvironmentLookup& lookup) {
  for (const char* variable : {"TMP", "tmp", "TEMP", "temp"}) {
    if (const char* value = lookup(variable)) return value;
  }
  return kDefaultTmpDir;
}

void chooseTmpDir(SortState& state, bool warn) {
  state.tmpDir =
      state.askedTmpDir ? *state.askedTmpDir : tmpDirFromEnvironment();
  // Existence is the whole test, so an ordinary file passes here too.
  if (platform::pathExists(state.tmpDir)) {
    state.tmpDir += '/';
  } else {
    if (warn) {
      platform::Console& c = state.console;
      c.errf("Can't access tmp directory \"%s\"\n", state.tmpDir.c_str());
      c.errf("Tmp files normally go in %s\n", kDefaultTmpDir);
      c.err("or as specified by TMP or TEMP environmental variables\n");
      c.err("Defaulting to current directory\n");
    }
    // The fallback directory is taken without an existence test.
    state.tmpDir = state.fallbackDir.empty() ? "" : state.fallbackDir + "/";
  }
  state.tmpPrefix = state.tmpDir + "S";
}

std::string makeTmpName(const SortState& state, uint32_t number) {
  if (number > 0xFFFF) tooManyMergeFiles(state.console);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(number));
  return state.tmpPrefix + hex + ".TMP";
}

void tooManyMergeFiles(platform::Console& console) {
  console.err("\nToo many merge files. ");
  platform::fatal(1);
}

int removeTmp(SortState& state, const std::string& name) {
  int result = platform::removeFile(name);
  if (result != 0) {
    // Saved first, as the console output below may change errno.
    int err = errno;
    state.console.errf("Unable to delete %s\n", name.c_str());
    state.console.errf("Error = %d  %s\n", err, std::strerror(err));
  }
  return result;
}

int sortFailure(SortState& state, const SortParams& params, int err,
                const char* format, ...) {
  if (params.quiet) return err;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measures the message on a copy, because one pass uses up a va_list and the second call needs
  // it again.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is for the NUL, which lands on the string's own terminator.
  std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  state.console.err(message);
  state.console.errf("Error = %d  %s\n", err, std::strerror(err));
  platform::fatal(-1);
}

int closeOutput(SortState& state, const SortParams& params,
                platform::FileWriter& out, const std::string& name) {
  // Cleared so that a value left by an earlier call is not reported as the cause of this failure.
  errno = 0;
  if (out.close()) return 0;
  // EIO stands in when no errno was set; with quiet, returning 0 would read as success.
  int err = errno != 0 ? errno : EIO;
  return sortFailure(state, params, err, "Error writing %s\n", name.c_str());
}

platform::FileReader openWorkFile(const SortState& state,
                                  const std::string& name) {
  return platform::FileReader::open(name, state.mode, /*noFollow=*/true);
}

platform::FileWriter createWorkFile(const SortState& state,
                                    const std::string& name) {
  return platform::FileWriter::create(name, state.mode,
                                      {.permissions = 0600, .noFollow = true});
}

}  // namespace fsort

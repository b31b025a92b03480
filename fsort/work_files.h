#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "fsort/sort_params.h"
#include "fsort/sort_state.h"
#include "platform/file_stream.h"

// The work directory, the work file names and the opening and deleting of
// the sort's files, with the sort's common failure form.
namespace fsort {

// Gives the value of an environment variable, or nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The work directory that the environment names: TMP, tmp, TEMP or temp
// (the first defined, even when empty), else kDefaultTmpDir.
std::string tmpDirFromEnvironment(
    const EnvironmentLookup& lookup = [](const char* name) {
      return static_cast<const char*>(std::getenv(name));
    });

// Sets tmpDir and tmpPrefix from askedTmpDir, or else the environment. A
// directory that does not exist falls back to fallbackDir (the current
// directory when empty), with a warning when `warn`.
void chooseTmpDir(SortState& state, bool warn);

// The name of work file `number`: tmpPrefix, the number in lower-case hex,
// ".TMP". A number beyond 16 bits ends the process ("Too many merge files").
std::string makeTmpName(const SortState& state, uint32_t number);

// Deletes one work file. Returns 0, or the nonzero result of the failed
// deletion after reporting it; callers go on either way.
int removeTmp(SortState& state, const std::string& name);

// "\nToo many merge files. " and the end of the process with status 1.
[[noreturn]] void tooManyMergeFiles(platform::Console& console);

// The common failure form for error number `err`: with `quiet`, returns
// `err` and prints nothing; otherwise prints the formatted message and
// "Error = %d  %s\n", and ends the process with status -1.
int sortFailure(SortState& state, const SortParams& params, int err,
                const char* format, ...) __attribute__((format(printf, 4, 5)));

// Closes a file the sort wrote. A write that failed is a failure in the
// common form, with "Error writing %s\n" and the file's name.
int closeOutput(SortState& state, const SortParams& params,
                platform::FileWriter& out, const std::string& name);

// Work files refuse a symbolic link at their name and are created readable
// and writable by their owner only: the work directory may be shared.
platform::FileReader openWorkFile(const SortState& state,
                                  const std::string& name);
platform::FileWriter createWorkFile(const SortState& state,
                                    const std::string& name);

}  // namespace fsort

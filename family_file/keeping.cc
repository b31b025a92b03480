/*
 * Collects the files of a finished run from the family's database folder and puts them into the
 * user's folder in a single switch. The chart files are looked up there by their bare file names,
 * so the charts must have been made in that folder. Files are passed on as functions that read
 * their bytes when called, and a failed read ends the command.
 */
#include "family_file/keeping.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "gedcom_import/output_dir.h"
#include "platform/fatal.h"
#include "platform/folder_switch.h"
#include "platform/whole_file.h"

namespace family_file {

void keepRun(const Family& family, const Charts& charts, const std::string& dir,
             const std::string& program, platform::StopSignals* stops) {
  std::vector<std::string> names = gedcom_import::importFileNames();
  for (const std::string* path : {&charts.report, &charts.index}) {
    names.push_back(std::filesystem::path(*path).filename().string());
  }
  std::vector<platform::NewFile> files;
  for (const std::string& name : names) {
    const std::string path = family.database + "/" + name;
    if (::access(path.c_str(), F_OK) != 0) continue;  // a PAF folder's xrefs
    // Path and program are captured by value, since path ends with this loop turn.
    files.push_back({name, [path, program] {
                       std::string bytes;
                       if (!platform::readWholeFile(path, bytes)) {
                         platform::fail(1, program + ": cannot read " + path +
                                               ": " + std::strerror(errno) +
                                               "\n");
                       }
                       return bytes;
                     }});
  }
  platform::FolderSwitch change(dir, names, program);
  // Registered before put, so that a stop during the writing is covered.
  if (stops) change.registerWith(*stops);
  const platform::SwitchOutcome outcome = change.put(files);
  if (!outcome.written) {
    platform::fail(1, program + ": " + outcome.failure + "; nothing kept\n");
  }
}

}  // namespace family_file

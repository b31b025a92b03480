#pragma once

#include <cstdint>

#include "chart/work_folder.h"
#include "platform/console.h"
#include "platform/file_stream.h"

// The unsorted index work file "index.$$$" in the work folder: one text
// line for every person printed in full on a chart, in fixed columns:
//
//   1-32   the name, surname first, cut or filled with blanks to 32
//   33-41  a blank and the RIN, unsigned, right-aligned in 8
//   42-46  a blank and the chart number, right-aligned in 4
//   47-61  a blank and the birth date text, right-aligned in 14
//   62-76  a blank and the death date text, right-aligned in 14
//
// A date text longer than 14 widens its field. The file is written as text,
// so every line ends in CR LF on disk.
namespace run {

inline constexpr const char* kIndexFileName = "index.$$$";

class IndexFile {
 public:
  explicit IndexFile(platform::Console& console, chart::WorkFolder work = {});

  // Creates "index.$$$" (emptying an older one). When it cannot be created,
  // writes "Unable to open temporary index file. Aborting\n" to standard
  // error and throws platform::FatalError{-1}.
  void openIndexFile();
  // Composes and writes one index line; does nothing unless the file is open.
  void writeIndexLine(const char* name, uint16_t rin, int16_t chartNo,
                      const char* born, const char* died);
  // Closes the file. Gives true when every write and the close succeeded;
  // otherwise writes "Error writing index.$$$\n" and the system's reason to
  // standard error and gives false, and the caller ends the run with status
  // -1.
  bool closeIndexFile();
  void deleteIndexFile();

 private:
  platform::Console& console_;
  chart::WorkFolder work_;
  platform::FileWriter indexFile_;
};

}  // namespace run

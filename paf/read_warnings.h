#pragma once

#include <cstdint>
#include <string>

// What a read of a PAF database held in memory (paf/database_image.h) finds
// wrong with its files: a file that cannot be read at all, or a record asked
// for that lies past the end of its file (it then reads as zeros). A reader
// hands each one to the ReadWarnings the caller passes, as data, and goes
// on; it keeps nothing itself, so that one database can be read from many
// threads at once, each with its own sink.
namespace paf {

struct ReadWarning {
  enum class Kind : std::uint8_t {
    kUnreadableFile,  // `path` could not be read (`error` is its errno)
    kPastEnd,         // record `record` lies past the end of the file
  };
  Kind kind = Kind::kPastEnd;
  int file = 0;  // the file's number in kPafFiles (paf/file_table.h)
  std::uint16_t record = 0;
  std::string path{};
  int error = 0;

  // In words: "cannot read DIR/name2.dat: No such file or directory", or
  // "marr2.dat: record 9 lies past the end of the file; read as zeros".
  std::string text() const;
};

class ReadWarnings {
 public:
  virtual ~ReadWarnings() = default;
  virtual void warn(const ReadWarning& warning) = 0;
};

// A sink that drops every warning; it holds no state, so any thread may use
// it.
ReadWarnings& ignoredWarnings();

}  // namespace paf

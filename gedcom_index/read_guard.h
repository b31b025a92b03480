#pragma once

#include "gedcom_index/mapped_file.h"

// A mapped file that another program cuts short while it is read ends the
// process that touches a page past its new end, with SIGBUS. While a
// ReadGuard of the file lives, such a page reads as zeros instead, and
// faulted() tells that it happened: the reader goes on to its end and then
// finds the file changed. Guards of several files may live at once, on any
// threads; a fault outside every guarded file is left to what handled
// SIGBUS before.
//
// Usage:
//   ReadGuard guard(file);
//   ... read file.bytes() ...
//   if (guard.faulted() || !file.unchanged()) { ... changed ... }
namespace gedcom_index {

class ReadGuard {
 public:
  explicit ReadGuard(const MappedFile& file);
  ~ReadGuard();
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;

  // Whether a page of the file could not be read since the guard was made.
  bool faulted() const;

 private:
  int slot_ = -1;  // in the table of guarded files; -1: none was free
};

}  // namespace gedcom_index

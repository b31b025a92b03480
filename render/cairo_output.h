#pragma once

#include <cairo.h>

#include <string>

#include "platform/file_replacement.h"

// What cairo writes of a surface (a PDF, a PNG), gathered into pieces of
// 64 KB and written into a file that is replaced whole. cairo hands over a
// few bytes at a time; in pieces the file takes far fewer system calls.
// A write that fails is remembered and the rest dropped, while cairo is told
// that all went well: the failure is the stream's, seen by finish(), and
// cairo's own handling of a failed write never comes into play.
namespace render {

class CairoOutput {
 public:
  explicit CairoOutput(platform::FileReplacement& file) : file_(file) {}

  // The write function for cairo's *_for_stream and *_to_png_stream calls,
  // with the CairoOutput as closure.
  static cairo_status_t write(void* output, const unsigned char* data,
                              unsigned int length);

  // Writes what is gathered; false when any write failed.
  bool finish();

 private:
  void flush();

  platform::FileReplacement& file_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace render

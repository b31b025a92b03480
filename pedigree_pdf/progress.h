#pragma once

#include <chrono>
#include <string>

#include "platform/console.h"

// One line on standard error that tells how far the work is, rewritten in
// place at most ten times a second and erased at the end; only when
// standard error is a terminal, so that nothing of it reaches a pipe or a
// file.
namespace pedigree_pdf {

class Progress {
 public:
  // `shown` false: a progress that says nothing (not a terminal, --quiet).
  Progress(platform::Console& console, bool shown);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Shows `text` unless a line was shown less than a tenth of a second ago;
  // `now` shows it in any case (a new stage).
  void show(const std::string& text, bool now = false);
  // Erases the line.
  void clear();

  // True when standard error is a terminal.
  static bool onTerminal();

 private:
  platform::Console& console_;
  bool shown_;
  bool showing_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace pedigree_pdf

/*
 * Keeps one status line by sending a carriage return and an erase before each text; showing_
 * records whether there is a line to erase.
 */
#include "pedigree_pdf/progress.h"

#include <unistd.h>

namespace pedigree_pdf {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(100);
constexpr const char* kErase = "\r\033[K";

}  // namespace

Progress::Progress(platform::Console& console, bool shown)
    : console_(console), shown_(shown) {}

Progress::~Progress() { clear(); }

bool Progress::onTerminal() { return ::isatty(2) == 1; }

void Progress::show(const std::string& text, bool now) {
  if (!shown_) return;
  const auto time = std::chrono::steady_clock::now();
  // A text that comes too soon is dropped, not shown later.
  if (!now && showing_ && time - last_ < kInterval) return;
  last_ = time;
  showing_ = true;
  console_.err(kErase + ("pedigree-pdf: " + text));
}

void Progress::clear() {
  if (!showing_) return;
  showing_ = false;
  console_.err(kErase);
}

}  // namespace pedigree_pdf

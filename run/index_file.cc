/*
 * Writes the fixed-column text lines that the sort and the page writer later work from. Opening
 * creates the file or ends the run, each line is composed in memory and written in one call, and a
 * failed write comes to light in the result of closing. The run closes the file before sorting it
 * and deletes it once it is sorted.
 */
#include "run/index_file.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/format.h"

namespace run {
namespace {

// Building a string_view from a null pointer is undefined, so null becomes the empty text first.
const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

IndexFile::IndexFile(platform::Console& console, chart::WorkFolder work)
    : console_(console), work_(std::move(work)) {}

void IndexFile::openIndexFile() {
  indexFile_ = platform::FileWriter::create(
      work_.path(kIndexFileName), platform::FileMode::kText, {}, *work_.calls);
  if (!indexFile_.isOpen()) {
    console_.err("Unable to open temporary index file. Aborting\n");
    platform::fatal(-1);
  }
}

void IndexFile::writeIndexLine(const char* name, uint16_t rin, int16_t chartNo,
                               const char* born, const char* died) {
  if (!indexFile_.isOpen()) return;
  // "%-32.32s %8u %4d %14s %14s\n", formatted by hand: one line per person
  // printed in full adds up on a large run.
  const std::string_view bornText = orEmpty(born);
  const std::string_view diedText = orEmpty(died);
  char line[64 + 2 * 16];
  std::string buffer;
  char* out = line;
  // The sum decides, not each length: dates of 15 and 4 characters give 19, so that line stays in
  // the array although the first date widens its field.
  if (bornText.size() + diedText.size() >
      2 * 14) {  // a date wider than its field
    buffer.resize(64 + bornText.size() + diedText.size());
    out = buffer.data();
  }
  // Kept because `out` moves on, and the line may begin in either store.
  char* const start = out;
  out = platform::putTextLeftCut(out, orEmpty(name), 32);
  *out++ = ' ';
  out = platform::putDecimalRight(out, rin, 8);
  *out++ = ' ';
  out = platform::putDecimalRight(out, chartNo, 4);
  *out++ = ' ';
  out = platform::putTextRight(out, bornText, 14);
  *out++ = ' ';
  out = platform::putTextRight(out, diedText, 14);
  *out++ = '\n';
  indexFile_.write(std::string_view(start, static_cast<size_t>(out - start)));
}

bool IndexFile::closeIndexFile() {
  if (indexFile_.close()) return true;
  chart::printWriteFailure(console_, kIndexFileName, indexFile_.error());
  return false;
}

void IndexFile::deleteIndexFile() {
  platform::removeFile(work_.path(kIndexFileName));
}

}  // namespace run

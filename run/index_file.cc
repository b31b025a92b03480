#include "run/index_file.h"

#include "platform/fatal.h"
#include "platform/files.h"

namespace run {
namespace {

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

IndexFile::IndexFile(platform::Console& console) : console_(console) {}

void IndexFile::openIndexFile() {
  indexFile_ =
      platform::FileWriter::create(kIndexFileName, platform::FileMode::kText);
  if (!indexFile_.isOpen()) {
    console_.err("Unable to open temporary index file. Aborting\n");
    platform::fatal(-1);
  }
}

void IndexFile::writeIndexLine(const char* name, uint16_t rin, int16_t chartNo,
                               const char* born, const char* died) {
  if (!indexFile_.isOpen()) return;
  indexFile_.printf("%-32.32s %8u %4d %14s %14s\n", orEmpty(name),
                    unsigned{rin}, int{chartNo}, orEmpty(born), orEmpty(died));
}

bool IndexFile::closeIndexFile() {
  if (indexFile_.close()) return true;
  console_.errf("Error writing %s\n", kIndexFileName);
  return false;
}

void IndexFile::deleteIndexFile() { platform::removeFile(kIndexFileName); }

}  // namespace run

// Times the GEDCOM reader (decoding and parsing) and reports its peak memory.
// Reads FILE; --make FILE writes a file of 65,535 persons with notes, about
// 20 MB, like an export of a large database, to read afterwards.
// Usage: gedcom-read-bench FILE | gedcom-read-bench --make FILE
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "gedcom/decode/read_document.h"

namespace {

// The text depends on rin alone, so every run writes the same person: rin 978 becomes Surname1
// (978 % 977), F, born 27 MAR 1678 and dead ABT 1738. Both years use rin % 400, so death falls 60
// years after birth.
void appendPerson(std::string& out, unsigned rin) {
  const std::string n = std::to_string(rin);
  out += "0 @I" + n + "@ INDI\n1 NAME Given" + n + " Second /Surname" +
         std::to_string(rin % 977) + "/\n2 GIVN Given" + n +
         " Second\n2 SURN Surname" + std::to_string(rin % 977) + "\n1 SEX " +
         (rin % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " +
         std::to_string(rin % 28 + 1) + " MAR " +
         std::to_string(1500 + rin % 400) +
         "\n2 PLAC Boston, Suffolk, Massachusetts\n1 DEAT\n2 DATE ABT " +
         std::to_string(1560 + rin % 400) + "\n2 PLAC Salem, Essex\n1 FAMS @F" +
         std::to_string(rin / 2 + 1) + "@\n1 FAMC @F" +
         std::to_string(rin + 1) + "@\n1 NOTE\n";
  out += "2 CONT Born in the old town, baptized in the stone church.\n";
}

std::string makeFile() {
  std::string out = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (unsigned rin = 1; rin <= 65535; ++rin) appendPerson(out, rin);
  // Family 3 gets persons 5 and 6 as its couple and person 2 (3 / 2 + 1) as its child.
  for (unsigned mrin = 1; mrin <= 32768; ++mrin) {
    const std::string m = std::to_string(mrin);
    out += "0 @F" + m + "@ FAM\n1 HUSB @I" + std::to_string(2 * mrin - 1) +
           "@\n1 WIFE @I" + std::to_string(2 * mrin) +
           "@\n1 MARR\n2 DATE 1880\n2 PLAC Boston\n1 CHIL @I" +
           std::to_string(mrin / 2 + 1) + "@\n";
  }
  return out + "0 TRLR\n";
}

// This is a high-water mark, in kilobytes on Linux: it does not fall when memory is freed, so the
// figure for a step must be read before anything larger runs.
long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Opening at the end makes tellg() the file's size, so the string is allocated once; the seek back
// to 0 must come before the read.
std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--make") {
    std::ofstream(argv[2], std::ios::binary) << makeFile();
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: gedcom-read-bench FILE | --make FILE\n");
    return 2;
  }
  // The first read shows the peak memory of reading a file once.
  std::string bytes = slurp(argv[1]);
  // Kept now because the bytes are moved into readDocument() below.
  const std::size_t size = bytes.size();
  long before = peakKilobytes();
  std::size_t nodes = 0;
  {
    gedcom::Reporter reporter;
    gedcom::Document doc = gedcom::readDocument(std::move(bytes), reporter);
    if (doc.refused()) {
      std::fprintf(stderr, "refused: %s\n", doc.refusal().message.c_str());
      return 1;
    }
    nodes = doc.nodeCount();
  }
  // Read before the timed rounds, whose own copies could raise the mark.
  long peak = peakKilobytes();
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    // Each round needs its own bytes because they are moved into the reader. Loading them before
    // the clock starts keeps the disk out of the figure, and the time is taken while doc still
    // lives, so freeing the document is not counted.
    std::string copy = slurp(argv[1]);
    auto start = std::chrono::steady_clock::now();
    gedcom::Reporter reporter;
    gedcom::Document doc = gedcom::readDocument(std::move(copy), reporter);
    std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  std::printf(
      "gedcom read: %.1f MB, %zu nodes, best of 3: %.3f s (%.0f MB/s); "
      "peak memory %.1f MB (%.1f MB with the file's bytes loaded)\n",
      size / 1e6, nodes, best, size / 1e6 / best, peak / 1024.0,
      before / 1024.0);
  return 0;
}

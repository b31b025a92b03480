// Times the index of a GEDCOM file and one ancestry made from it:
//   gedcom-index-bench FILE.ged XREF [DIR] [WORDS]
// prints the time and memory of each step; with DIR, writes the ancestry's
// PAF files there (to compare with paf-import --ancestors-of XREF); with
// WORDS, times a search for them and the near misses offered for them.
// Then the whole file judged under --living private, the same search under
// that judgement, and the ancestry's database made by it.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "gedcom_index/ancestry_import.h"
#include "gedcom_index/file_index.h"
#include "gedcom_index/judgement.h"
#include "paf/file_table.h"
#include "platform/fatal.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since)
      .count();
}

long peakMb() {
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gedcom-index-bench FILE XREF [DIR] [WORDS]\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  std::string why;
  const auto index = gedcom_index::FileIndex::open(argv[1], "/tmp", why);
  if (!index) {
    std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
    return 1;
  }
  std::printf(
      "index: %.3f s, %u persons, %u families, %zu MB held, peak %ld MB\n",
      seconds(start), index->personCount(), index->familyCount(),
      index->memoryBytes() >> 20, peakMb());
  if (argc > 4) {
    start = std::chrono::steady_clock::now();
    auto found = index->find(argv[4]);
    std::printf("first find: %.3f s, %zu persons\n", seconds(start),
                found.size());
    start = std::chrono::steady_clock::now();
    found = index->find(argv[4]);
    std::printf("second find: %.6f s; peak %ld MB\n", seconds(start), peakMb());
    for (size_t i = 0; i < found.size() && i < 3; ++i) {
      std::printf("  %s\t%s\n", std::string(index->xrefOf(found[i])).c_str(),
                  index->listing(found[i]).c_str());
    }
    // As a server answers a search: the first 50 and their listings.
    start = std::chrono::steady_clock::now();
    std::size_t count = 0;
    const auto shown = index->find(argv[4], 50, count);
    const double first50 = seconds(start);
    for (std::uint32_t p : shown) index->listing(p);
    std::printf("find of the first 50: %.6f s of %zu; their listings %.6f s\n",
                first50, count, seconds(start) - first50);
    start = std::chrono::steady_clock::now();
    const auto nearest = index->nearest(argv[4]);
    std::printf("nearest: %.6f s, %zu persons\n", seconds(start),
                nearest.size());
  }
  living::Privacy privacy;
  privacy.mode = living::Mode::kPrivate;
  start = std::chrono::steady_clock::now();
  const gedcom_index::Judgement judged(*index, privacy);
  std::printf("judged: %.3f s, %d living hidden, peak %ld MB\n", seconds(start),
              judged.tally().livingHidden, peakMb());
  if (argc > 4) {
    start = std::chrono::steady_clock::now();
    const auto found = index->find(argv[4], &judged);
    std::printf("judged find: %.6f s, %zu persons\n", seconds(start),
                found.size());
  }
  const std::uint32_t person = index->personByXref(argv[2]);
  if (person == gedcom_index::kNoPerson) {
    std::fprintf(stderr, "no person %s\n", argv[2]);
    return 1;
  }
  start = std::chrono::steady_clock::now();
  try {
    const gedcom_import::Import import =
        gedcom_index::importAncestry(*index, person, argv[1]);
    std::printf("ancestry: %.3f s, %zu persons, peak %ld MB\n", seconds(start),
                import.counts().persons, peakMb());
    start = std::chrono::steady_clock::now();
    const gedcom_import::Import judgedImport =
        gedcom_index::importAncestry(*index, person, argv[1], {}, &judged);
    std::printf("judged ancestry: %.3f s, %zu persons\n", seconds(start),
                judgedImport.counts().persons);
    if (argc > 3) {
      const std::string dir = argv[3];
      for (int n = 0; n < paf::kPafFileCount; ++n) {
        std::ofstream(dir + "/" + paf::kPafFiles[n].name, std::ios::binary)
            << import.fileBytes(n);
      }
      std::ofstream(dir + "/xrefs.txt", std::ios::binary) << import.xrefsText();
    }
  } catch (const platform::FatalError& refused) {
    std::fprintf(stderr, "%s", refused.message.c_str());
    return 1;
  }
  return 0;
}

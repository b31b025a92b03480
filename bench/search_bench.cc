// Times the person search of a PAF database:
//   search-bench FOLDER WORDS...
// prints the time of reading the persons, of the first folding of their
// names, and of find() and nearest() for each WORDS (the best of 20 runs).
#include <chrono>
#include <cstdio>
#include <string>

#include "paf/database_image.h"
#include "person_search/paf_directory.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since)
      .count();
}

template <typename Step>
double best(Step step) {
  double fastest = 1e9;
  for (int run = 0; run < 20; ++run) {
    const auto start = std::chrono::steady_clock::now();
    step();
    fastest = std::min(fastest, seconds(start));
  }
  return fastest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: search-bench FOLDER WORDS...\n");
    return 2;
  }
  auto start = std::chrono::steady_clock::now();
  const paf::DatabaseImage image(argv[1], paf::ignoredWarnings());
  const person_search::Directory people =
      person_search::readDirectory(image, {});
  std::printf("read: %.3f s, %zu persons\n", seconds(start),
              people.persons().size());
  start = std::chrono::steady_clock::now();
  people.prepare();
  std::printf("fold: %.3f s\n", seconds(start));
  for (int i = 2; i < argc; ++i) {
    std::size_t found = 0, nearest = 0;
    const double find = best([&] { found = people.find(argv[i]).size(); });
    const double near = best([&] { nearest = people.nearest(argv[i]).size(); });
    std::printf("\"%s\": find %.6f s (%zu), nearest %.6f s (%zu)\n", argv[i],
                find, found, near, nearest);
  }
  return 0;
}

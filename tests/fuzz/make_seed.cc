// Turns a directory holding the five PAF files into one fuzz seed.
// Usage: make-fuzz-seed DIR OPTIONS_HEX OUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fuzz/fuzz_input.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make-fuzz-seed DIR OPTIONS_HEX OUT\n");
    return 2;
  }
  uint8_t options[8] = {};
  std::string hex = argv[2];
  // Two digits fill one byte: "0102" gives 1, 2 and six zeros. A lone last digit and anything past
  // sixteen digits are ignored.
  for (size_t i = 0; i < 8 && 2 * i + 1 < hex.size(); ++i) {
    options[i] = static_cast<uint8_t>(
        std::strtoul(hex.substr(2 * i, 2).c_str(), nullptr, 16));
  }
  std::string files[paf::kPafFileCount];
  for (int i = 0; i < paf::kPafFileCount; ++i) {
    std::ifstream in(std::string(argv[1]) + "/" + paf::kPafFiles[i].name,
                     std::ios::binary);
    std::ostringstream ss;
    // A file that could not be opened adds nothing here, so it goes into the seed with length 0.
    ss << in.rdbuf();
    files[i] = ss.str();
  }
  std::ofstream(argv[3], std::ios::binary)
      << fuzzing::encodeFuzzInput(options, files);
  return 0;
}

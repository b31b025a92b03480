#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "paf/file_table.h"

// The fuzz input format: eight bytes of options, then the five PAF files in
// file-number order, each as a 16-bit little-endian length and its bytes
// (a length past the input's end takes what is left).
namespace fuzzing {

struct FuzzCase {
  std::vector<std::string> args;          // option words after the program name
  std::string files[paf::kPafFileCount];  // by file number (paf/file_table.h)
};

FuzzCase decodeFuzzInput(const uint8_t* data, size_t size);

// The inverse, for seeds: options as the eight bytes, files as they are.
std::string encodeFuzzInput(const uint8_t options[8],
                            const std::string files[paf::kPafFileCount]);

}  // namespace fuzzing

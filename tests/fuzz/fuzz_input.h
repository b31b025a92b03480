#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fuzz input format: eight bytes of options, then the five PAF files in
// file-number order, each as a 16-bit little-endian length and its bytes
// (a length past the input's end takes what is left).
namespace fuzzing {

inline constexpr const char* kPafNames[5] = {
    "name2.dat", "indiv2.dat", "marr2.dat", "notes2.dat", "namadd2.dat"};

struct FuzzCase {
  std::vector<std::string> args;  // option words after the program name
  std::string files[5];
};

FuzzCase decodeFuzzInput(const uint8_t* data, size_t size);

// The inverse, for seeds: options as the eight bytes, files as they are.
std::string encodeFuzzInput(const uint8_t options[8],
                            const std::string files[5]);

}  // namespace fuzzing

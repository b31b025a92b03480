/*
 * Turns raw fuzz bytes into command-line words and file contents, and packs options and files back
 * into such bytes. Decoding takes input of any length: missing option bytes count as zero and
 * files past the end stay empty. Encoding writes the same layout, so a file of up to 65535 bytes
 * comes back unchanged.
 */
#include "tests/fuzz/fuzz_input.h"

#include <algorithm>

namespace fuzzing {
namespace {

constexpr int kGenerationLimits[] = {32767, 5, 6, 9, 13, 1};

uint16_t u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

FuzzCase decodeFuzzInput(const uint8_t* data, size_t size) {
  FuzzCase c;
  uint8_t opt[8] = {};
  std::copy_n(data, std::min<size_t>(size, 8), opt);
  size_t pos = std::min<size_t>(size, 8);

  auto add = [&](const char* letter, long value) {
    c.args.push_back(letter);
    c.args.push_back(std::to_string(value));
  };
  add("-p", opt[0] & 1);
  add("-R", (opt[0] >> 1) & 1);
  add("-n", ((opt[0] >> 2) & 1) ^ 1);
  add("-L", (opt[0] >> 3) & 1);
  // The 6 must match the table's length; byte 8 picks index 2, the limit 6.
  add("-m", kGenerationLimits[opt[1] % 6]);
  add("-r", u16(opt + 2));
  add("-s", u16(opt + 4));
  add("-S", static_cast<int8_t>(opt[6]));
  add("-C", static_cast<int8_t>(opt[7]));

  for (auto& file : c.files) {
    if (pos + 2 > size) break;
    // The check above keeps this subtraction from wrapping: with size 12, pos 8 and a stated
    // length of 9, two bytes are taken.
    size_t len = std::min<size_t>(u16(data + pos), size - pos - 2);
    pos += 2;
    file.assign(reinterpret_cast<const char*>(data + pos), len);
    pos += len;
  }
  return c;
}

std::string encodeFuzzInput(const uint8_t options[8],
                            const std::string files[paf::kPafFileCount]) {
  std::string out(reinterpret_cast<const char*>(options), 8);
  for (int i = 0; i < paf::kPafFileCount; ++i) {
    size_t len = std::min<size_t>(files[i].size(), 0xFFFF);
    out.push_back(static_cast<char>(len & 0xFF));
    out.push_back(static_cast<char>(len >> 8));
    out.append(files[i], 0, len);
  }
  return out;
}

}  // namespace fuzzing

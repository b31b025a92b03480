#pragma once

#include <cstdint>

namespace run {

// The order of the index of names, as a comparison callback of the file
// sort: both arguments are addresses of pointers to NUL-terminated lines.
// Capital letters A to Z compare as their small letters; every other byte
// compares by its unsigned value, so the six characters between Z and a sort
// before all letters. Returns -1, 0 or 1.
int16_t compareIndexLines(const void* first, const void* second);

}  // namespace run

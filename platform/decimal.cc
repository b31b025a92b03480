/*
 * Reads a signed decimal number and keeps only its low 16 bits.
 */
#include "platform/decimal.h"

namespace platform {

uint16_t decimalLow16(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t value = 0;  // kept modulo 2^16 as it grows, so it cannot overflow
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // For "70000" the last step is 7000 * 10 = 70000, masked to 4464.
    value = (value * 10 + static_cast<uint32_t>(text[i] - '0')) & 0xFFFF;
  }
  // The mask turns 0x10000 back into 0 for "-0".
  if (negative) value = (0x10000 - value) & 0xFFFF;
  return static_cast<uint16_t>(value);
}

}  // namespace platform

#pragma once
// The one report of bytes that an encoding does not define: each becomes
// U+FFFD in the text and an "invalid byte" report with its line number.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gedcom/decode/encoding.h"
#include "gedcom/reporter.h"

namespace gedcom {

// Reports the invalid bytes of one text, given in the order of the text.
// Lines are counted on from the last report, so that a text full of bad
// bytes is still read in linear time.
class InvalidBytes {
 public:
  InvalidBytes(std::string_view bytes, Encoding encoding, Reporter& reporter)
      : bytes_(bytes), encoding_(encoding), reporter_(reporter) {}

  // bytes[at] is not valid: "byte 0xC3 is not valid UTF-8; read as U+FFFD".
  void report(std::size_t at);

 private:
  std::string_view bytes_;
  Encoding encoding_;
  Reporter& reporter_;
  std::uint32_t line_ = 1;
  std::size_t countedTo_ = 0;
};

// A unit of UTF-16 text that is not valid (`what`: "an unpaired surrogate",
// "an odd last byte") at a line counted by the caller.
void reportInvalidUtf16(Reporter& reporter, std::uint32_t line,
                        std::string_view what);

}  // namespace gedcom

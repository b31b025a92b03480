#include "gedcom/decode/invalid_bytes.h"

#include <cstdio>
#include <string>

#include "gedcom/decode/utf8.h"

namespace gedcom {

void InvalidBytes::report(std::size_t at) {
  line_ += countLineEnds(bytes_, countedTo_, at);
  countedTo_ = at;
  std::string text;
  if (reporter_.keeps(ReportKind::kInvalidByte)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X",
                  static_cast<unsigned char>(bytes_[at]));
    text = std::string("byte ") + hex + " is not valid " +
           std::string(encodingName(encoding_)) + "; read as U+FFFD";
  }
  reporter_.add(ReportKind::kInvalidByte, line_, std::move(text));
}

void reportInvalidUtf16(Reporter& reporter, std::uint32_t line,
                        std::string_view what) {
  std::string text;
  if (reporter.keeps(ReportKind::kInvalidByte)) {
    text = std::string(what) + " in UTF-16; read as U+FFFD";
  }
  reporter.add(ReportKind::kInvalidByte, line, std::move(text));
}

}  // namespace gedcom

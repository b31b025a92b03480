#include "gedcom_export/utf8_text.h"

#include "gedcom/cp437.h"

namespace gedcom_export {

std::string Utf8Text::convert(std::string_view cp437) {
  for (const char c : cp437) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) ++replaced_;
  }
  return gedcom::toUtf8(cp437);
}

}  // namespace gedcom_export

#include "gedcom_export/utf8_text.h"

#include "gedcom/decode/cp437.h"

namespace gedcom_export {

std::string Utf8Text::convert(std::string_view cp437) {
  bool plain = true;  // printable ASCII only: the same bytes in UTF-8
  for (const char c : cp437) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) ++replaced_;
    if (byte < 0x20 || byte >= 0x7F) plain = false;
  }
  return plain ? std::string(cp437) : gedcom::toUtf8(cp437);
}

}  // namespace gedcom_export

/*
 * Turns the raw bytes of a file into a Document by detecting the encoding, bringing the text to
 * UTF-8 and handing it to DocumentBuilder.
 */
#include <utility>

#include "gedcom/document.h"
#include "gedcom/document_builder.h"
#include "gedcom/encoding.h"
#include "gedcom/utf8.h"

namespace gedcom {

Document readDocument(std::string bytes, Reporter& reporter) {
  Detection detection = detectEncoding(bytes);
  Header header;
  header.declaredChar = detection.declaredChar;
  header.encoding = detection.encoding;
  std::string text;
  if (detection.encoding == Encoding::kUtf8) {
    bytes.erase(0, detection.bomLength);
    repairUtf8(bytes, reporter);
    text = std::move(bytes);
  } else {
    text = decodeToUtf8(std::string_view(bytes).substr(detection.bomLength),
                        detection.encoding, reporter);
    // Frees the input before the document is built; the decoder's view into it is no longer
    // needed.
    std::string().swap(bytes);
  }
  return DocumentBuilder(std::move(text), std::move(header), reporter).build();
}

}  // namespace gedcom

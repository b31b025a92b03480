#include "gedcom/decode/read_document.h"

#include <utility>

#include "gedcom/decode/decode.h"
#include "gedcom/decode/encoding.h"
#include "gedcom/decode/utf8.h"
#include "gedcom/document_builder.h"

namespace gedcom {

Document readDocument(std::string bytes, Reporter& reporter) {
  const Detection detection = detectEncoding(bytes);
  std::string text;
  if (detection.encoding == Encoding::kUtf8) {
    bytes.erase(0, detection.bomLength);
    repairUtf8(bytes, reporter);
    text = std::move(bytes);
  } else {
    text = decodeToUtf8(std::string_view(bytes).substr(detection.bomLength),
                        detection.encoding, reporter);
    std::string().swap(bytes);
  }
  return buildDocument(std::move(text), reporter);
}

}  // namespace gedcom

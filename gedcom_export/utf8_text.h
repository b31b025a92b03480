#pragma once

#include <string>
#include <string_view>

// PAF text (code page 437) as UTF-8 for a GEDCOM value. Control bytes (below
// 0x20, and 0x7F) are not text a GEDCOM line may hold: the conversion writes
// them as U+FFFD, the replacement character, and this counts them.
namespace gedcom_export {

class Utf8Text {
 public:
  std::string convert(std::string_view cp437);
  long replacedControls() const { return replaced_; }

 private:
  long replaced_ = 0;
};

}  // namespace gedcom_export

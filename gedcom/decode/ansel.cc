#include "gedcom/decode/ansel.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "gedcom/decode/invalid_bytes.h"
#include "gedcom/decode/utf8.h"

namespace gedcom {
namespace {

// Spacing characters 0xA0-0xCF; 0 where ANSEL defines none.
constexpr char32_t kSpacing[48] = {
    0,      0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9,  // A0
    0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,       // A8
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0x25A1, 0x25A0,  // B8
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0
    0x20AC, 0,      0,      0,      0,      0x0065, 0x006F, 0x00DF,  // C8
};

// Combining marks 0xE0-0xFE; 0 where ANSEL defines none.
constexpr char32_t kCombining[31] = {
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,          // F8
};

char32_t combiningMark(unsigned char b) {
  return b >= 0xE0 && b <= 0xFE ? kCombining[b - 0xE0] : 0;
}

// The character of a non-combining byte, or 0 when ANSEL has none.
char32_t spacingChar(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xA0 && b <= 0xCF) return kSpacing[b - 0xA0];
  if (b == 0x8D) return 0x200D;  // zero width joiner
  if (b == 0x8E) return 0x200C;  // zero width non-joiner
  return 0;
}

class AnselDecoder {
 public:
  AnselDecoder(std::string_view bytes, Reporter& reporter)
      : bytes_(bytes), invalid_(bytes, Encoding::kAnsel, reporter) {
    UErrorCode status = U_ZERO_ERROR;
    nfc_ = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) nfc_ = nullptr;
    out_.reserve(bytes.size() + bytes.size() / 8);
  }

  std::string run() {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      unsigned char b = static_cast<unsigned char>(bytes_[i]);
      if (char32_t mark = combiningMark(b)) {
        appendUtf8(marks_, mark);
        continue;
      }
      char32_t c = spacingChar(b);
      if (c == 0) {
        invalid_.report(i);
        c = 0xFFFD;
      }
      emit(c);
    }
    out_ += marks_;  // marks at the very end have no letter
    return std::move(out_);
  }

 private:
  void emit(char32_t c) {
    if (marks_.empty()) {
      appendUtf8(out_, c);
      return;
    }
    if (c == '\n' || c == '\r') {  // marks before a line end stay unattached
      out_ += marks_;
      marks_.clear();
      appendUtf8(out_, c);
      return;
    }
    std::string cluster;
    appendUtf8(cluster, c);
    cluster += marks_;
    marks_.clear();
    appendNormalized(cluster);
  }

  void appendNormalized(const std::string& cluster) {
    if (nfc_ == nullptr) {
      out_ += cluster;
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(cluster);
    icu::UnicodeString normal = nfc_->normalize(text, status);
    if (U_FAILURE(status)) {
      out_ += cluster;
      return;
    }
    normal.toUTF8String(out_);
  }

  std::string_view bytes_;
  InvalidBytes invalid_;
  const icu::Normalizer2* nfc_ = nullptr;
  std::string out_;
  std::string marks_;  // UTF-8 of the marks waiting for their letter
};

}  // namespace

std::string decodeAnsel(std::string_view bytes, Reporter& reporter) {
  return AnselDecoder(bytes, reporter).run();
}

}  // namespace gedcom

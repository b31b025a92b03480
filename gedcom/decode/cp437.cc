#include "gedcom/decode/cp437.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/code_page_437.h"

namespace gedcom {
namespace {

// Any script in Latin letters, then Latin in ASCII; signs that those leave
// alone spelled out.
constexpr const char* kRules =
    "::Any-Latin; ::Latin-ASCII; \\u20AC > EUR; \\u2030 > '0/00'; "
    "\\u2116 > No;";

// Spells characters that 437 lacks with ICU's transliteration, one at a time,
// and remembers each answer; creating the transliterator is slow, so it is
// made once. The lock makes the shared cache and transliterator safe.
class Speller {
 public:
  Speller() {
    UErrorCode status = U_ZERO_ERROR;
    UParseError error;
    latin_.reset(icu::Transliterator::createFromRules(
        "gedcom-437", icu::UnicodeString::fromUTF8(kRules), UTRANS_FORWARD,
        error, status));
    if (U_FAILURE(status)) latin_.reset();
  }

  // The 437 bytes for c, or "" when it cannot be spelled.
  std::string spell(char32_t c) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(c);
    if (it != cache_.end()) return it->second;
    std::string bytes = transliterate(c);
    cache_.emplace(c, bytes);
    return bytes;
  }

 private:
  // The rules' spelling of c; else, for a sign that the rules leave alone
  // but that has a compatibility form (the trade mark sign as "TM", a
  // superscript digit, "°C"), that form, each of its characters in 437 or
  // spelled by the rules.
  std::string transliterate(char32_t c) const {
    std::string bytes = byRules(c);
    if (!bytes.empty()) return bytes;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString original(static_cast<UChar32>(c));
    const icu::UnicodeString compat = nfkc->normalize(original, status);
    if (U_FAILURE(status) || compat == original) return {};
    for (int32_t i = 0; i < compat.length();) {
      const UChar32 part = compat.char32At(i);
      i += U16_LENGTH(part);
      if (const auto byte =
              platform::cp437ByteOf(static_cast<char32_t>(part))) {
        bytes += *byte;
        continue;
      }
      const std::string spelled = byRules(static_cast<char32_t>(part));
      if (spelled.empty()) return {};
      bytes += spelled;
    }
    return bytes;
  }

  // The rules' spelling of c in 437, or "" when it has none there.
  std::string byRules(char32_t c) const {
    if (!latin_) return {};
    icu::UnicodeString text(static_cast<UChar32>(c));
    latin_->transliterate(text);
    std::string bytes;
    for (int32_t i = 0; i < text.length();) {
      UChar32 out = text.char32At(i);
      i += U16_LENGTH(out);
      const auto byte = platform::cp437ByteOf(static_cast<char32_t>(out));
      if (!byte) return {};
      bytes += *byte;
    }
    return bytes;
  }

  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> latin_;
  std::unordered_map<char32_t, std::string> cache_;
};

Speller& speller() {
  static Speller instance;
  return instance;
}

bool isPrintableAscii(std::string_view s) {
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7F) return false;
  }
  return true;
}

icu::UnicodeString normalized(std::string_view utf8) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return text;
  icu::UnicodeString out = nfc->normalize(text, status);
  return U_SUCCESS(status) ? out : text;
}

void appendChar(std::string& out, UChar32 c, Counts& counts,
                LineFeeds lineFeeds) {
  if (c == '\n' && lineFeeds == LineFeeds::kKeep) {
    out += '\n';
  } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
    out += '?';
    ++counts.replaced;
    ++counts.controls;
  } else if (const auto byte =
                 platform::cp437ByteOf(static_cast<char32_t>(c))) {
    out += *byte;
  } else if (c == 0xFFFD) {
    out += '?';
    ++counts.replaced;
  } else if (u_getCombiningClass(c) != 0 ||
             u_charType(c) == U_NON_SPACING_MARK) {
    ++counts.transliterated;  // a mark with no precomposed letter: dropped
  } else {
    std::string spelled = speller().spell(static_cast<char32_t>(c));
    if (spelled.empty()) {
      out += '?';
      ++counts.replaced;
    } else {
      out += spelled;
      ++counts.transliterated;
    }
  }
}

// The text of valid UTF-8 already in NFC, converted straight from its bytes
// (the usual case: it spares the UTF-16 copy and the normalizing); false
// when the text needs the full way.
bool fromNormalizedUtf8(std::string_view utf8, Counts& counts,
                        LineFeeds lineFeeds, std::string& out) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return false;
  const icu::StringPiece piece(utf8.data(), static_cast<int32_t>(utf8.size()));
  if (!nfc->isNormalizedUTF8(piece, status) || U_FAILURE(status)) return false;
  Counts seen;
  std::string text;
  text.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  const bool keepLf = lineFeeds == LineFeeds::kKeep;
  for (int32_t i = 0; i < length;) {
    // A run of characters that stay as they are is copied at once.
    int32_t end = i;
    while (end < length && ((bytes[end] >= 0x20 && bytes[end] < 0x7F) ||
                            (keepLf && bytes[end] == '\n'))) {
      ++end;
    }
    text.append(utf8.data() + i, static_cast<std::size_t>(end - i));
    i = end;
    if (i == length) break;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;  // not valid UTF-8: ICU's way replaces it
    appendChar(text, c, seen, lineFeeds);
  }
  counts.replaced += seen.replaced;
  counts.controls += seen.controls;
  counts.transliterated += seen.transliterated;
  out = std::move(text);
  return true;
}

}  // namespace

std::string utf8ToCp437(std::string_view utf8, Counts& counts,
                        LineFeeds lineFeeds) {
  if (isPrintableAscii(utf8)) return std::string(utf8);
  std::string direct;
  if (fromNormalizedUtf8(utf8, counts, lineFeeds, direct)) return direct;
  icu::UnicodeString text = normalized(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (int32_t i = 0; i < text.length();) {
    UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    appendChar(out, c, counts, lineFeeds);
  }
  return out;
}

}  // namespace gedcom

#include "person_search/folding.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace person_search {
namespace {

// Spells one character that is not plain ASCII in folded ASCII, remembering
// each answer: a transliterator is slow to make and slow to run, and a family
// file holds few distinct letters.
class LetterFolder {
 public:
  LetterFolder() {
    UErrorCode status = U_ZERO_ERROR;
    folder_.reset(icu::Transliterator::createInstance(
        "Any-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) folder_.reset();
  }

  // The folded letters and digits for c; "" when it is a separator.
  std::string fold(UChar32 c) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.find(c);
    if (it != cache_.end()) return it->second;
    std::string folded = spell(c);
    cache_.emplace(c, folded);
    return folded;
  }

 private:
  std::string spell(UChar32 c) const {
    if (!u_isalnum(c) && u_charType(c) != U_NON_SPACING_MARK) return {};
    icu::UnicodeString text(c);
    if (folder_) folder_->transliterate(text);
    std::string out;
    for (int32_t i = 0; i < text.length();) {
      const UChar32 piece = text.char32At(i);
      i += U16_LENGTH(piece);
      if (piece < 0x80 && u_isalnum(piece)) {
        out += static_cast<char>(u_tolower(piece));
      }
    }
    return out;
  }

  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> folder_;
  std::unordered_map<UChar32, std::string> cache_;
};

LetterFolder& letterFolder() {
  static LetterFolder folder;
  return folder;
}

bool isAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

}  // namespace

std::vector<std::string> foldedWords(std::string_view utf8) {
  std::vector<std::string> words;
  std::string word;
  auto endWord = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    const unsigned char b = bytes[i];
    if (b < 0x80) {
      ++i;
      if (isAsciiAlnum(b)) {
        word += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
      } else {
        endWord();
      }
      continue;
    }
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    const std::string folded = c < 0 ? std::string() : letterFolder().fold(c);
    if (folded.empty() && (c < 0 || u_charType(c) != U_NON_SPACING_MARK)) {
      endWord();
    } else {
      word += folded;  // a mark alone (a combining accent) just disappears
    }
  }
  endWord();
  return words;
}

}  // namespace person_search

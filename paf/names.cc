#include "paf/names.h"

#include <cstring>
#include <string_view>

namespace paf {
namespace {

constexpr std::string_view kMissingSurname = "????";

// Builds a text in the caller's buffer of kTextBufferSize bytes; whatever is
// appended, the text stays inside the buffer and NUL-ended.
class TextBuilder {
 public:
  explicit TextBuilder(char* buffer) : buffer_(buffer) { buffer_[0] = '\0'; }

  void append(std::string_view text) {
    size_t room = kTextBufferSize - 1 - length_;
    size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
    buffer_[length_] = '\0';
  }

  void dropTrailing(char c) {
    while (length_ > 0 && buffer_[length_ - 1] == c) buffer_[--length_] = '\0';
  }

  char* text() { return buffer_; }

 private:
  char* buffer_;
  size_t length_ = 0;
};

// The text of piece n: up to its first NUL, at most 17 bytes. The piece is
// kept in the caller's frame so the view stays valid while it is used.
std::string_view pieceText(PafFileSet& files, uint16_t n, NamePiece& piece) {
  readNamePiece(files, n, piece);
  const char* text = piece.pieceText;
  const void* nul = std::memchr(text, '\0', sizeof piece.pieceText);
  size_t length =
      nul ? static_cast<size_t>(static_cast<const char*>(nul) - text)
          : sizeof piece.pieceText;
  return std::string_view(text, length);
}

void appendPiece(TextBuilder& text, PafFileSet& files, uint16_t n) {
  NamePiece piece;
  text.append(pieceText(files, n, piece));
}

void appendGivenNames(TextBuilder& text, PafFileSet& files,
                      const IndividualRecord& person) {
  for (uint16_t given : person.givenNames) {
    if (given == 0) continue;
    appendPiece(text, files, given);
    text.append(" ");
  }
}

void appendSurname(TextBuilder& text, PafFileSet& files,
                   const IndividualRecord& person) {
  if (person.surname != 0) {
    appendPiece(text, files, person.surname);
  } else {
    text.append(kMissingSurname);
  }
}

void appendTitle(TextBuilder& text, PafFileSet& files,
                 const IndividualRecord& person) {
  if (person.title == 0) return;
  text.append(" ");
  appendPiece(text, files, person.title);
}

}  // namespace

char* formatNameGivenFirst(char* buffer, PafFileSet& files,
                           const IndividualRecord& person) {
  TextBuilder text(buffer);
  appendGivenNames(text, files, person);
  appendSurname(text, files, person);
  appendTitle(text, files, person);
  return text.text();
}

char* formatNameSurnameFirst(char* buffer, PafFileSet& files,
                             const IndividualRecord& person) {
  // The given names are read first, as their part is built before the rest.
  char givenBuffer[kTextBufferSize];
  TextBuilder given(givenBuffer);
  appendGivenNames(given, files, person);
  TextBuilder text(buffer);
  appendSurname(text, files, person);
  text.append(" ");
  text.append(given.text());
  appendTitle(text, files, person);
  return text.text();
}

char* formatPlace(char* buffer, PafFileSet& files, const Place& place) {
  TextBuilder text(buffer);
  for (int level = 0; level < 4; ++level) {
    if (place.level[level] != 0) appendPiece(text, files, place.level[level]);
    if (level < 3) text.append(",");
  }
  text.dropTrailing(',');
  return text.text();
}

}  // namespace paf

/*
 * Builds the five PAF files from records held in memory. Adding a record appends it to its file's
 * vector, and its number is its place there, counted from 1; records refer to each other by these
 * numbers, with 0 for none. Names and places become shared pieces, notes become chains of
 * fixed-size texts. Links are written out only in fileBytes, so they may change up to then; write
 * puts the result on disk, file by file.
 */
#include "paf/paf_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "paf/byte_order.h"
#include "platform/files.h"

namespace paf {
namespace {

constexpr size_t kMaxRecords = 65535;
constexpr size_t kHeaderNumberWidth = 10;

// The size after the append is the record's number: the first record gets 1. The check comes
// before the append, so a full vector stays as it was.
template <typename T>
uint16_t appendRecord(std::vector<T>& records, const T& record) {
  if (records.size() >= kMaxRecords) {
    throw std::length_error("a PAF file holds at most 65535 records");
  }
  records.push_back(record);
  return static_cast<uint16_t>(records.size());
}

void put(uint8_t* target, size_t offset, const void* source, size_t size) {
  std::memcpy(target + offset, source, size);
}

void putPlace(uint8_t* r, size_t offset, const Place& place) {
  for (int i = 0; i < 4; ++i) encode16(r + offset + 2 * i, place.level[i]);
}

// Writing field by field keeps the struct's padding out of the file, where fields are unaligned:
// the birth date's 4 bytes at 11 end at 15, and the birth place's 4 numbers of 2 bytes run from
// there to 23.
void encodeIndividual(const IndividualRecord& p, uint8_t* r) {
  encode16(r + 0, p.surname);
  for (int i = 0; i < 3; ++i) encode16(r + 2 + 2 * i, p.givenNames[i]);
  encode16(r + 8, p.title);
  r[10] = static_cast<uint8_t>(p.sex);
  put(r, 11, p.birthDate.bytes, 4);
  putPlace(r, 15, p.birthPlace);
  put(r, 23, p.opaque23, sizeof p.opaque23);
  put(r, 35, p.deathDate.bytes, 4);
  putPlace(r, 39, p.deathPlace);
  put(r, 47, p.opaque47, sizeof p.opaque47);
  put(r, 59, p.opaque59, sizeof p.opaque59);
  put(r, 74, p.opaque74, sizeof p.opaque74);
  encode16(r + 76, p.firstMarriage);
  encode16(r + 78, p.parentsMarriage);
  put(r, 80, p.opaque80, sizeof p.opaque80);
  encode16(r + 90, p.firstNote);
}

void encodeMarriage(const MarriageRecord& m, uint8_t* r) {
  encode16(r + 0, m.husband);
  encode16(r + 2, m.wife);
  put(r, 4, m.opaque4, sizeof m.opaque4);
  put(r, 6, m.marriageDate.bytes, 4);
  putPlace(r, 10, m.marriagePlace);
  put(r, 18, m.opaque18, sizeof m.opaque18);
  encode16(r + 23, m.wifeNextMarriage);
  encode16(r + 25, m.husbandNextMarriage);
  put(r, 27, m.opaque27, sizeof m.opaque27);
}

void encodePiece(const NamePiece& piece, uint8_t* r) {
  put(r, 0, piece.opaque0, sizeof piece.opaque0);
  put(r, 2, piece.pieceText, sizeof piece.pieceText);
  put(r, 19, piece.opaque19, sizeof piece.opaque19);
}

void encodeNote(const NoteRecord& note, uint8_t* r) {
  encode16(r, note.nextNote);
  put(r, 2, note.text, sizeof note.text);
}

// Appends one record per element, each encoded into its fixed length.
template <typename T, typename Encode>
void appendAll(std::string& bytes, const std::vector<T>& records, size_t length,
               Encode encode) {
  // Every record is encoded where it goes, into zeroed room.
  size_t at = bytes.size();
  // Sized once before the loop, since the encoders write through a pointer into the string. For
  // three individuals after their header, at starts at 92 and the string grows to 368 bytes.
  bytes.resize(at + records.size() * length, '\0');
  for (const T& record : records) {
    encode(record, reinterpret_cast<uint8_t*>(bytes.data() + at));
    at += length;
  }
}

bool writeBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail to be written only here.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

// Makes the byte stream that NoteWalk reads back. "\nfirst\n\nx" becomes byte 1, "first" and a
// zero, two blanks and a zero, "x " and a zero. Newlines at the end are dropped, and a text of
// newlines alone gives just the byte 1.
std::string encodeNoteText(std::string_view text) {
  std::string out;
  if (!text.empty() && text.front() == '\n') {
    out += '\x01';  // the text starts on a line of its own
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) return out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    // With a bare "x" the walk would meet the zero byte at count 1 and skip the rest of the
    // record. The blank raises the count to 2, which makes the zero a line end.
    if (line.size() < 2) line.resize(2, ' ');
    out += line;
    out += '\0';
    start = end + 1;
  }
  return out;
}

// Equal texts share one record. The map keeps the whole text while the record keeps what fits, so
// texts that differ only past the field's end get separate records.
uint16_t PafBuilder::addPiece(std::string_view text) {
  auto found = pieceNumbers_.find(text);
  if (found != pieceNumbers_.end()) return found->second;
  NamePiece piece{};
  std::memcpy(piece.pieceText, text.data(),
              std::min(text.size(), sizeof piece.pieceText));
  uint16_t n = addRawPiece(piece);
  pieceNumbers_.emplace(std::string(text), n);
  return n;
}

std::string PafBuilder::pieceText(uint16_t n) const {
  if (n == 0) return {};
  const NamePiece& piece = pieces_.at(n - 1);
  const size_t size = sizeof piece.pieceText;
  // A piece that fills its field has no zero byte at the end, so the search stops at the field's
  // size.
  return std::string(piece.pieceText, strnlen(piece.pieceText, size));
}

uint16_t PafBuilder::addRawPiece(const NamePiece& piece) {
  return appendRecord(pieces_, piece);
}

Place PafBuilder::place(const std::array<std::string, 4>& levels) {
  Place result{};
  for (int i = 0; i < 4; ++i) {
    if (!levels[i].empty()) result.level[i] = addPiece(levels[i]);
  }
  return result;
}

void PafBuilder::reserve(size_t individuals, size_t marriages, size_t notes) {
  individuals_.reserve(individuals);
  marriages_.reserve(marriages);
  notes_.reserve(notes);
}

uint16_t PafBuilder::addIndividual(const IndividualRecord& person) {
  return appendRecord(individuals_, person);
}

uint16_t PafBuilder::addMarriage(const MarriageRecord& marriage) {
  return appendRecord(marriages_, marriage);
}

uint16_t PafBuilder::addPerson(const PersonSpec& entry) {
  IndividualRecord person{};
  auto piece = [this](const std::string& word) -> uint16_t {
    return word.empty() ? 0 : addPiece(word);
  };
  person.surname = piece(entry.surname);
  for (int i = 0; i < 3; ++i) person.givenNames[i] = piece(entry.given[i]);
  person.title = piece(entry.title);
  person.sex = entry.sex;
  person.birthDate = entry.birthDate;
  person.birthPlace = place(entry.birthPlace);
  person.deathDate = entry.deathDate;
  person.deathPlace = place(entry.deathPlace);
  // The note chain goes in before the person, so a full note file throws without leaving a person
  // behind.
  if (!entry.notes.empty()) person.firstNote = addNoteText(entry.notes);
  return addIndividual(person);
}

uint16_t PafBuilder::marry(uint16_t husband, uint16_t wife, PafDate date,
                           const std::array<std::string, 4>& where) {
  MarriageRecord marriage{};
  marriage.husband = husband;
  marriage.wife = wife;
  marriage.marriageDate = date;
  marriage.marriagePlace = place(where);
  // Appended before the linking, as the append may move the marriage records that link points
  // into.
  const uint16_t mrin = addMarriage(marriage);
  // Link at the end of each partner's chain, following the partner's side.
  auto link = [this, mrin](uint16_t rin, bool asHusband) {
    if (rin == 0) return;
    uint16_t* next = &individual(rin).firstMarriage;
    // Stops on the field that holds 0, the end of the chain. If a husband has marriage 1 and now
    // gets 3, next moves from firstMarriage to marriage 1's husbandNextMarriage, which becomes 3.
    while (*next != 0) {
      MarriageRecord& m = this->marriage(*next);
      next = asHusband ? &m.husbandNextMarriage : &m.wifeNextMarriage;
    }
    *next = mrin;
  };
  link(husband, true);
  link(wife, false);
  return mrin;
}

void PafBuilder::setParents(uint16_t child, uint16_t mrin) {
  individual(child).parentsMarriage = mrin;
}

uint16_t PafBuilder::addNoteText(std::string_view text) {
  const std::string stream = encodeNoteText(text);
  // One record for every 254 bytes, and one (empty) for an empty text.
  const size_t count = std::max<size_t>(
      1, (stream.size() + kNoteTextLength - 1) / kNoteTextLength);
  // Checked for the whole chain at once, so no part of it is added when it does not fit.
  if (notes_.size() + count > kMaxRecords) {
    throw std::length_error("a PAF file holds at most 65535 records");
  }
  // The chain gets consecutive numbers, so links are known ahead: 600 bytes after 4 stored notes
  // make records 5, 6 and 7 with links 6, 7 and 0.
  const auto first = static_cast<uint16_t>(notes_.size() + 1);
  for (size_t i = 0; i < count; ++i) {
    NoteRecord record{};
    const size_t at = i * kNoteTextLength;
    if (at < stream.size()) {
      std::memcpy(record.text, stream.data() + at,
                  std::min<size_t>(kNoteTextLength, stream.size() - at));
    }
    if (i + 1 < count) record.nextNote = static_cast<uint16_t>(first + i + 1);
    notes_.push_back(record);
  }
  return first;
}

uint16_t PafBuilder::addNoteBlocks(const std::vector<NoteBlock>& blocks) {
  if (notes_.size() + blocks.size() > kMaxRecords) {
    throw std::length_error("a PAF file holds at most 65535 records");
  }
  uint16_t first = 0;
  uint16_t previous = 0;
  for (const NoteBlock& block : blocks) {
    NoteRecord record{};
    std::memcpy(record.text, block.data(), sizeof record.text);
    const uint16_t n = addNoteRecord(record);
    // The earlier record is looked up by number, since the append may have moved it.
    if (previous != 0) note(previous).nextNote = n;
    if (first == 0) first = n;
    previous = n;
  }
  return first;
}

uint16_t PafBuilder::addNoteRecord(const NoteRecord& note) {
  return appendRecord(notes_, note);
}

void PafBuilder::setHeaderText(int number, std::string text) {
  headerTexts_[number] = std::move(text);
}

void PafBuilder::addAddressRecord(std::string_view bytes) {
  std::string record(bytes.substr(0, kPafFiles[kAddressFile].recordLength));
  record.resize(kPafFiles[kAddressFile].recordLength, '\0');
  appendRecord(addresses_, record);
}

std::string PafBuilder::header(int number, size_t recordCount) const {
  const size_t length = kPafFiles[number].recordLength;
  std::string record(length, '\0');
  auto custom = headerTexts_.find(number);
  // A custom text replaces the whole header, count included; it is cut to the record length and
  // zeros fill the rest.
  if (custom != headerTexts_.end()) {
    record.replace(0, std::min(length, custom->second.size()),
                   custom->second.substr(0, length));
    return record;
  }
  char text[2 * kHeaderNumberWidth + 1];
  // Each number takes a blank and nine columns, 20 bytes in all. The leading blank matters because
  // the reader skips the header's first byte. A count of 3 gives a blank, "3" and eight blanks.
  std::snprintf(text, sizeof text, " %-9u %-9u",
                static_cast<unsigned>(recordCount), 0u);
  record.replace(0, 2 * kHeaderNumberWidth, text);
  return record;
}

std::string PafBuilder::fileBytes(int number) const {
  if (number < 0 || number >= kPafFileCount) {
    throw std::out_of_range("PAF file numbers are 0 to 4");
  }
  const size_t length = kPafFiles[number].recordLength;
  std::string bytes;
  switch (number) {
    case kNameFile:
      bytes = header(number, pieces_.size());
      appendAll(bytes, pieces_, length, encodePiece);
      break;
    case kIndividualFile:
      bytes = header(number, individuals_.size());
      appendAll(bytes, individuals_, length, encodeIndividual);
      break;
    case kMarriageFile:
      bytes = header(number, marriages_.size());
      appendAll(bytes, marriages_, length, encodeMarriage);
      break;
    case kNoteFile:
      bytes = header(number, notes_.size());
      appendAll(bytes, notes_, length, encodeNote);
      break;
    case kAddressFile:
      bytes = header(number, addresses_.size());
      for (const std::string& record : addresses_) bytes += record;
      break;
  }
  return bytes;
}

// Stops at the first file that fails; files written before it stay.
bool PafBuilder::write(const std::string& dir) const {
  for (int number = 0; number < kPafFileCount; ++number) {
    if (!writeBytes(platform::joinPath(dir, kPafFiles[number].name),
                    fileBytes(number))) {
      return false;
    }
  }
  return true;
}

}  // namespace paf

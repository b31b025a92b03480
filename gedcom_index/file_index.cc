/*
 * Opens a GEDCOM file as a mapping, gets an index over it and answers questions from that index.
 * For UTF-16 a UTF-8 copy is mapped in the file's place; otherwise an index kept earlier may be
 * restored instead of built. Cross-references resolve from text to id, to record, to person or
 * family number. Record texts are copied from the mapping and decoded on request, so the file has
 * to stay unchanged while the index is in use. The count of persons at the top works without an
 * index.
 */
#include "gedcom_index/file_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "gedcom/decode/decode.h"
#include "gedcom/decode/utf8.h"
#include "gedcom/line_syntax.h"
#include "gedcom_import/import.h"
#include "gedcom_index/index_builder.h"
#include "gedcom_index/read_guard.h"
#include "platform/fatal.h"

namespace gedcom_index {
namespace {

// UTF-16 is decoded to UTF-8 this much at a time.
constexpr std::size_t kDecodePiece = 16u << 20;

// A write may take part of the bytes or be interrupted by a signal, so it goes on with the rest; a
// write of nothing counts as failure.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// The end of the piece of UTF-16 text that starts at `at`: about
// kDecodePiece bytes, cut after a line feed so that no character is split.
std::size_t pieceEnd(std::string_view text, std::size_t at, bool bigEndian) {
  std::size_t end = std::min(text.size(), at + kDecodePiece);
  end -= (end - at) % 2;
  while (end < text.size()) {
    // A line feed is the bytes 0A 00 in little-endian order and 00 0A in big-endian. Both are
    // tested, since 0A with another high byte is a different character (0A 01 is U+010A). With no
    // line feed ahead, the piece runs to the end of the text.
    const char low = bigEndian ? text[end - 1] : text[end - 2];
    const char high = bigEndian ? text[end - 2] : text[end - 1];
    if (low == '\n' && high == '\0') break;
    end += 2;
  }
  return std::min(end, text.size());
}

// A UTF-8 copy of a UTF-16 file in the folder `temp`, removed from the
// folder at once and mapped; false with the reason.
bool mapUtf8Copy(MappedFile& file, gedcom::Encoding encoding, std::size_t bom,
                 const std::string& temp, std::string& why) {
  std::string name = temp + "/gedcom-utf8-XXXXXX";
  // mkstemp writes the real name over the X's. After the unlink the file lives on through its
  // descriptor and mapping, and vanishes with them.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    why = "cannot make a UTF-8 copy in " + temp + ": " + std::strerror(errno);
    return false;
  }
  ::unlink(name.c_str());
  const std::string_view text = file.bytes().substr(bom);
  const bool bigEndian = encoding == gedcom::Encoding::kUtf16Be;
  gedcom::Reporter ignored(0);
  bool written = true;
  for (std::size_t at = 0; at < text.size() && written;) {
    const std::size_t end = pieceEnd(text, at, bigEndian);
    written = writeAll(
        fd, gedcom::decodeToUtf8(text.substr(at, end - at), encoding, ignored));
    // Offsets here count from the start of the file, while `text` starts after the byte order
    // mark.
    file.release(at + bom, end + bom);
    at = end;
  }
  // The copy has no name left in the folder, so it is opened again through its descriptor.
  const std::string copy = "/proc/self/fd/" + std::to_string(fd);
  const bool mapped = written && file.open(copy);
  // Saved before close, which may change errno.
  const int error = errno;
  ::close(fd);
  if (!mapped) {
    why = "cannot make a UTF-8 copy in " + temp + ": " + std::strerror(error);
  }
  return mapped;
}

// True when the "INDI" at `at` is the tag of a line of level 0.
bool isPersonRecord(std::string_view text, std::size_t at) {
  // The tag must end here: "INDIX" is another tag. The end of the text also ends it.
  if (at + 4 < text.size() && text[at + 4] != ' ' && text[at + 4] != '\t' &&
      text[at + 4] != '\r' && text[at + 4] != '\n') {
    return false;
  }
  // Reads the line from its start up to the tag: optional blanks, a level of zeros, blanks, an
  // optional cross-reference with blanks. In "0 @I1@ INDI" the scan passes the level at 1, the
  // cross-reference at 6 and stops at 7, where the tag stands; "1 NOTE INDI" fails at the level.
  const std::size_t end = text.find_last_of("\r\n", at);
  std::size_t i = end == std::string_view::npos ? 0 : end + 1;
  auto blanks = [&] {
    const std::size_t from = i;
    while (i < at && (text[i] == ' ' || text[i] == '\t')) ++i;
    return i > from;
  };
  blanks();
  const std::size_t level = i;
  while (i < at && text[i] == '0') ++i;
  if (i == level || !blanks()) return false;
  if (i < at && text[i] == '@') {
    while (i < at && text[i] != ' ' && text[i] != '\t') ++i;
    if (!blanks()) return false;
  }
  return i == at;
}

}  // namespace

// A quick scan that stops once the answer is known: for 2 persons the third hit ends it. A file
// that cannot be opened gives false.
bool mayHoldMorePersons(const std::string& path, std::uint64_t persons) {
  MappedFile file;
  if (!file.open(path)) return false;
  // A file cut short meanwhile reads as zeros past its end: the index
  // then finds it changed.
  const ReadGuard guard(file);
  const std::string_view text = file.bytes();
  const gedcom::Detection first = gedcom::detectEncoding(text.substr(0, 256));
  std::uint64_t count = 0;
  if (first.encoding == gedcom::Encoding::kUtf16Le ||
      first.encoding == gedcom::Encoding::kUtf16Be) {
    // Every "INDI" of the text, wherever it stands, counts.
    const std::string_view indi = first.encoding == gedcom::Encoding::kUtf16Le
                                      ? std::string_view("I\0N\0D\0I\0", 8)
                                      : std::string_view("\0I\0N\0D\0I", 8);
    // Nothing checks the place of a hit, so a note with the word INDI raises the count: true means
    // "may", not "does".
    for (std::size_t at = 0; count <= persons;) {
      const void* found = ::memmem(text.data() + at, text.size() - at,
                                   indi.data(), indi.size());
      if (!found) break;
      at = static_cast<std::size_t>(static_cast<const char*>(found) -
                                    text.data()) +
           indi.size();
      ++count;
    }
    return count > persons;
  }
  for (std::size_t at = 0; count <= persons;) {
    const void* found = ::memmem(text.data() + at, text.size() - at, "INDI", 4);
    if (!found) break;
    at =
        static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (isPersonRecord(text, at)) ++count;
    at += 4;
  }
  return count > persons;
}

// Gives null with the reason in `why` when the file cannot be opened, copied or indexed; a file
// that changes or overfills the index raises a FatalError instead.
std::unique_ptr<const FileIndex> FileIndex::open(const std::string& path,
                                                 const std::string& temp,
                                                 std::string& why,
                                                 std::uint64_t partBytes,
                                                 const std::string& kept) {
  std::unique_ptr<FileIndex> index(new FileIndex);
  index->name_ = path;
  if (!index->file_.open(path)) {
    why = std::strerror(errno);
    return nullptr;
  }
  // An index of a file written to while it was read is of no one file.
  auto changed = [&] {
    platform::fail(1, path + " changed while it was read\n");
  };
  // Optional so that it can be replaced: a guard belongs to one mapping, and the UTF-16 copy
  // brings a new one.
  std::optional<ReadGuard> guard(std::in_place, index->file_);
  const gedcom::Detection first =
      gedcom::detectEncoding(index->file_.bytes().substr(0, 256));
  const bool utf16 = first.encoding == gedcom::Encoding::kUtf16Le ||
                     first.encoding == gedcom::Encoding::kUtf16Be;
  if (utf16) {
    if (!mapUtf8Copy(index->file_, first.encoding, first.bomLength, temp,
                     why)) {
      return nullptr;
    }
    // Asked before the guard is replaced, or a fault met while copying the original would be
    // forgotten.
    if (guard->faulted()) changed();
    guard.emplace(index->file_);  // of the copy, from now on
  } else if (!kept.empty()) {
    if (auto restored = readKept(kept, path, index->file_)) {
      restored->name_ = path;
      return restored;
    }
  }
  bool built = false;
  try {
    built = IndexBuilder::build(*index, partBytes, why);
  } catch (const std::length_error& full) {
    platform::fail(1, path + " holds more than the index can hold (" +
                          full.what() + ")\n");
  }
  // Comes before the test of `built`, so a build that failed on a changing file is reported as a
  // change, not by its own reason.
  if (guard->faulted() || !index->file_.unchanged()) changed();
  if (!built) return nullptr;
  if (!utf16 && !kept.empty()) {
    // Nothing changes the index from now on: it is written while used.
    const FileIndex* made = index.get();
    // The thread holds a plain pointer to the index, which stays valid when the unique_ptr moves
    // to the caller. The strings are captured by value, as the caller's may be gone before the
    // writing ends.
    index->keeping_ =
        std::thread([made, kept, path] { made->keep(kept, path); });
  }
  return index;
}

// Waits for the writing thread, which still reads the members about to be destroyed.
FileIndex::~FileIndex() {
  if (keeping_.joinable()) keeping_.join();
}

std::string FileIndex::recordBytes(std::uint32_t record) const {
  std::string bytes;
  // A record ends where the next one starts, so recordStart_ needs one entry past the last record.
  if (!file_.copy(recordStart_[record], recordStart_[record + 1], bytes)) {
    platform::fail(1, name_ + " changed while it was read\n");
  }
  return bytes;
}

std::string FileIndex::decoded(std::string_view bytes) const {
  gedcom::Reporter ignored(0);
  // A UTF-16 file is mapped as its UTF-8 copy, so its bytes are already UTF-8 here and need
  // repair, not decoding.
  if (encoding_ == gedcom::Encoding::kUtf8 ||
      encoding_ == gedcom::Encoding::kUtf16Le ||
      encoding_ == gedcom::Encoding::kUtf16Be) {
    std::string text(bytes);
    gedcom::repairUtf8(text, ignored);
    return text;
  }
  return gedcom::decodeToUtf8(bytes, encoding_, ignored);
}

std::string FileIndex::xrefOf(std::uint32_t person) const {
  const std::uint32_t xref = recordXref_[personRecord_[person]];
  return xref == kNone ? std::string() : xrefs_.text(xref);
}

// Takes an id of the pool, not a text. An id without a record, or whose record is of another kind,
// gives kNoPerson.
std::uint32_t FileIndex::personOfXref(std::uint32_t xref) const {
  const std::uint32_t record = xrefs_.record(xref);
  if (record == kNone || recordKind_[record] != RecordKind::kPerson) {
    return kNoPerson;
  }
  return recordItem_[record];
}

std::uint32_t FileIndex::familyOfXref(std::uint32_t xref) const {
  const std::uint32_t record = xrefs_.record(xref);
  if (record == kNone || recordKind_[record] != RecordKind::kFamily) {
    return kNone;
  }
  return recordItem_[record];
}

// Accepts the cross-reference with or without its signs: "I1" is looked up as "@I1@".
std::uint32_t FileIndex::personByXref(std::string_view xref) const {
  std::string key(xref);
  if (key.empty() || key.front() != '@') key = "@" + key + "@";
  const std::uint32_t id = xrefs_.find(key);
  return id == XrefPool::kAbsent ? kNoPerson : personOfXref(id);
}

// Imports a small document of the head and this one record, and returns the listing made of it;
// empty when the import refuses or lists nobody.
std::string FileIndex::listing(std::uint32_t person,
                               bool showRestricted) const {
  std::string text = headRecord_ == kNone ? std::string("0 HEAD\n")
                                          : decoded(recordBytes(headRecord_));
  std::string record = decoded(recordBytes(personRecord_[person]));
  // The import numbers a person by the number of their xref, and makes
  // room for every number below it: under the number 1 the listing is the
  // same, and made in a moment.
  gedcom::LineParts first;
  if (gedcom::parseLine(
          std::string_view(record).substr(0, record.find_first_of("\r\n")),
          first) == gedcom::LineStatus::kOk &&
      !first.xref.empty()) {
    // `first.xref` points into `record`, so its distance from the start is the place to replace:
    // "0 @I90000@ INDI" has 8 characters replaced at 2 and becomes "0 @I1@ INDI". After this the
    // view must not be used.
    record.replace(static_cast<std::size_t>(first.xref.data() - record.data()),
                   first.xref.size(), "@I1@");
  }
  text += record;
  text += "\n0 TRLR\n";
  try {
    gedcom_import::ImportChoices choices;
    choices.privacy.showRestricted = showRestricted;
    const gedcom_import::Import import =
        gedcom_import::importGedcomText(std::move(text), "listing", choices);
    return import.xrefs().empty() ? std::string()
                                  : import.xrefs().front().listing;
  } catch (const platform::FatalError&) {
    return std::string();
  }
}

std::size_t FileIndex::memoryBytes() const {
  std::size_t bytes = xrefs_.memoryBytes() + names_.memoryBytes();
  // Counts the room reserved, not the elements in use; the mapped file is not included.
  eachArray(*this,
            [&bytes](const auto& v) { bytes += v.capacity() * sizeof(v[0]); });
  return bytes;
}

}  // namespace gedcom_index

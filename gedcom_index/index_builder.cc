// Reading a GEDCOM file into its index: one pass over the lines, the
// records cut where a line of level 0 starts, as the GEDCOM reader cuts
// them (gedcom/line_syntax.h reads each line).
#include "gedcom_index/index_builder.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gedcom/decode/decode.h"
#include "gedcom/decode/utf8.h"
#include "gedcom/line_syntax.h"
#include "gedcom_index/file_index.h"
#include "gedcom_index/life_dates.h"

namespace gedcom_index {
namespace {

// How much of the file is read before the pages behind are let go.
constexpr std::uint64_t kWindow = 8ull << 20;
// The most parts a file is read in.
constexpr std::uint64_t kMaxParts = 4096;

std::string_view trimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// The events that give a birth or a death, in the order the import takes
// them (the first kind that says something wins).
struct LifeTag {
  std::string_view tag;
  int side;  // 0 birth, 1 death
  int rank;
};
constexpr LifeTag kLifeTags[] = {
    {"BIRT", 0, 0}, {"CHR", 0, 1},  {"BAPM", 0, 2},
    {"DEAT", 1, 0}, {"BURI", 1, 1}, {"CREM", 1, 2},
};

}  // namespace

void IndexBuilder::Life::close() {
  if (openSide >= 0 && openSays && !found[openSide][openRank]) {
    found[openSide][openRank] = true;
    year[openSide][openRank] = openYear;
    restricted[openSide][openRank] = openRestricted;
  }
  openSide = -1;
  openSays = openDated = openRestricted = false;
  openYear = 0;
}

bool IndexBuilder::Life::restrictedOf(int side) const {
  for (int rank = 0; rank < 3; ++rank) {
    if (found[side][rank]) return restricted[side][rank];
  }
  return false;
}

std::uint16_t IndexBuilder::Life::yearOf(int side) const {
  for (int rank = 0; rank < 3; ++rank) {
    if (found[side][rank]) return year[side][rank];
  }
  return 0;
}

namespace {

// Where the first record that starts after `at` begins: the start of the
// next line of level 0, or the end of the text.
std::uint64_t recordAfter(std::string_view text, std::uint64_t at) {
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) return text.size();
    std::uint64_t line = end + 1;
    if (text[end] == '\r' && line < text.size() && text[line] == '\n') ++line;
    std::uint64_t i = line;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i + 1 < text.size() && text[i] == '0' &&
        (text[i + 1] == ' ' || text[i + 1] == '\t')) {
      return line;
    }
    at = line;
  }
  return text.size();
}

// Calls `take(line, offset)` for each line that starts in [from, to) until
// it answers false, letting go of the pages read as it goes; gives where
// it stopped.
template <typename Take>
std::uint64_t forEachLine(const MappedFile& file, std::uint64_t from,
                          std::uint64_t to, Take take) {
  const std::string_view text = file.bytes();
  std::uint64_t pos = from;
  std::uint64_t released = from;
  file.willRead(from, from + kWindow);
  // The next LF at or after pos, kept between lines and looked for a
  // window ahead at most (not found: the window's end): a file of CR line
  // ends has no LF at all, and looking for one at every line would read the
  // rest of the file each time.
  auto nextLf = [&] {
    const std::uint64_t limit =
        std::min<std::uint64_t>(text.size(), pos + kWindow);
    if (pos >= limit) return limit;
    const void* found = std::memchr(text.data() + pos, '\n', limit - pos);
    return found ? static_cast<std::uint64_t>(static_cast<const char*>(found) -
                                              text.data())
                 : limit;
  };
  std::uint64_t lf = nextLf();
  while (pos < to) {
    if (lf < pos) lf = nextLf();
    std::uint64_t end = lf;
    // A line ends at CR too.
    if (const void* cr = std::memchr(text.data() + pos, '\r', end - pos)) {
      end = static_cast<std::uint64_t>(static_cast<const char*>(cr) -
                                       text.data());
    } else {
      // A line longer than the window ends past it.
      while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
        ++end;
      }
    }
    if (!take(text.substr(pos, end - pos), pos)) break;
    pos = end + 1;
    if (pos - released >= kWindow) {
      file.willRead(pos, pos + kWindow);
      // From the start again: a fault near a block let go may have mapped
      // it in again.
      file.release(from, pos);
      released = pos;
    }
  }
  file.release(from, std::min(pos, to));
  return pos;
}

// The threads that read a file at once.
std::size_t readingThreads() {
  return std::max<std::size_t>(
      1, std::min<std::size_t>(std::thread::hardware_concurrency(), 8));
}

// Runs `work(k)` for every k in [0, count) on readingThreads() threads,
// each taking the next k when done with one: parts that take longer
// than others (a file's families, dense with pointers) keep one thread
// busy while the others go on. What a `work` throws ends the others at
// their next k and is thrown again here, once all have stopped.
template <typename Work>
void onThreads(std::size_t count, Work work) {
  std::atomic<std::size_t> next{0};
  std::mutex failing;
  std::exception_ptr failure;
  auto worker = [&] {
    try {
      for (std::size_t k; (k = next.fetch_add(1)) < count;) work(k);
    } catch (...) {
      next = count;
      const std::lock_guard lock(failing);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> running;
  const std::size_t threads = std::min(count, readingThreads());
  for (std::size_t t = 1; t < threads; ++t) running.emplace_back(worker);
  worker();
  for (std::thread& t : running) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void IndexBuilder::readDefinitions(const MappedFile& file, std::uint64_t from,
                                   std::uint64_t to, Definitions& found) {
  forEachLine(file, from, to, [&](std::string_view line, std::uint64_t) {
    // Only a line of level 0 defines; its level starts with a 0.
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size() || line[i] != '0') return true;
    gedcom::LineParts parts;
    if (gedcom::parseLine(line, parts) != gedcom::LineStatus::kOk ||
        parts.level != 0) {
      return true;
    }
    if (parts.tag == "TRLR") return false;
    if (parts.xref.empty() || parts.xref == "@VOID@") return true;
    XrefPool::SpellingKey key;
    if (XrefPool::keyOf(parts.xref, key) &&
        found.spellings.size() <= XrefPool::kMaxSpellings &&
        std::find(found.spellings.begin(), found.spellings.end(), key) ==
            found.spellings.end()) {
      found.spellings.push_back(std::move(key));
    }
    found.chars.append(parts.xref);
    if (found.chars.size() > 0xFFFFFFF0u) {
      throw std::length_error("more than 4 GB of xrefs in one part");
    }
    found.ends.push_back(static_cast<std::uint32_t>(found.chars.size()));
    return true;
  });
}

void IndexBuilder::keepUnspelled(const XrefPool* spelled, Definitions& found) {
  std::size_t kept = 0, start = 0;
  std::uint32_t* end = found.ends.data();
  for (const std::uint32_t at : found.ends) {
    const std::string_view xref =
        std::string_view(found.chars).substr(start, at - start);
    start = at;
    XrefPool::SpellingKey key;
    if (XrefPool::keyOf(xref, key) && (!spelled || spelled->hasSpelling(key))) {
      continue;
    }
    std::memmove(found.chars.data() + kept, xref.data(), xref.size());
    kept += xref.size();
    *end++ = static_cast<std::uint32_t>(kept);
  }
  found.chars.resize(kept);
  found.ends.resize(static_cast<std::size_t>(end - found.ends.data()));
}

void IndexBuilder::prepareXrefs(const MappedFile& file,
                                const std::vector<std::uint64_t>& starts,
                                XrefPool& shared) {
  const std::size_t parts = starts.size() - 1;
  std::vector<Definitions> found(parts);
  onThreads(parts, [&](std::size_t k) {
    readDefinitions(file, starts[k], starts[k + 1], found[k]);
  });
  std::vector<XrefPool::SpellingKey> spellings;
  for (const Definitions& part : found) {
    for (const XrefPool::SpellingKey& key : part.spellings) {
      if (std::find(spellings.begin(), spellings.end(), key) ==
          spellings.end()) {
        spellings.push_back(key);
      }
    }
  }
  // The numbered xrefs are numbered by their spelling, the others pooled.
  // More spellings than numbers hold: those past the first are pooled too.
  std::optional<XrefPool> spelled;
  if (spellings.size() > XrefPool::kMaxSpellings) {
    spellings.resize(XrefPool::kMaxSpellings);
    spelled.emplace();
    spelled->prepare(spellings, {}, 1);
  }
  onThreads(parts, [&](std::size_t k) {
    keepUnspelled(spelled ? &*spelled : nullptr, found[k]);
  });
  std::size_t chars = 0, count = 0;
  for (const Definitions& part : found) {
    chars += part.chars.size();
    count += part.ends.size();
  }
  StringPool defined;
  defined.reserveTexts(count, chars);
  for (Definitions& part : found) {
    defined.appendAll(part.chars, part.ends);
    part = {};
  }
  shared.prepare(spellings, std::move(defined),
                 static_cast<unsigned>(readingThreads()));
}

bool IndexBuilder::build(FileIndex& index, std::uint64_t partBytes,
                         std::string& why) {
  const std::string_view text = index.file_.bytes();
  const gedcom::Detection detection = detect(index.file_);
  index.encoding_ = detection.encoding;
  // Parts of at least partBytes, many more than threads when the file is
  // large, so that the threads share the work evenly.
  const std::uint64_t count = std::max<std::uint64_t>(
      1, std::min<std::uint64_t>(kMaxParts, text.size() / partBytes));
  std::vector<std::uint64_t> starts{detection.bomLength};
  for (std::uint64_t k = 1; k < count; ++k) {
    const std::uint64_t at =
        recordAfter(text, std::max(starts.back(), text.size() / count * k));
    if (at < text.size()) starts.push_back(at);
  }
  starts.push_back(text.size());
  const std::size_t parts = starts.size() - 1;
  std::vector<std::unique_ptr<FileIndex>> indexes(parts);
  std::vector<std::unique_ptr<IndexBuilder>> builders(parts);
  std::vector<std::string> failures(parts);
  std::vector<char> read(parts, 0);
  prepareXrefs(index.file_, starts, index.xrefs_);
  for (std::size_t k = 0; k < parts; ++k) {
    indexes[k].reset(new FileIndex);
    builders[k].reset(
        new IndexBuilder(*indexes[k], index.file_, index.xrefs_, k == 0));
  }
  onThreads(parts, [&](std::size_t k) {
    read[k] = builders[k]->scan(starts[k], starts[k + 1], failures[k]);
  });
  // A part's reader may have mapped a block of its neighbour's again after
  // the neighbour let it go: the whole file goes once all are read.
  index.file_.release(0, text.size());
  if (!read[0]) {
    why = failures[0];
    return false;
  }
  for (const auto& part : indexes) part->xrefs_.keepForAdoption();
  if (!builders[0]->seenHead_) {
    why = "the file is empty: no GEDCOM lines";
    return false;
  }
  // The parts in file order, up to the first that holds TRLR, each let go
  // once joined; the whole is sized first so that nothing is copied twice.
  std::size_t joined = parts;
  for (std::size_t k = 0; k < parts; ++k) {
    if (builders[k]->ended_) {
      joined = k + 1;
      break;
    }
  }
  reserve(index, indexes, joined);
  index.personLinkStart_.push_back(0);
  index.personWordStart_.push_back(0);
  index.familyLinkStart_.push_back(0);
  std::uint64_t end = text.size();
  for (std::size_t k = 0; k < joined; ++k) {
    join(index, *indexes[k]);
    indexes[k].reset();
    // What the parts' threads held goes back to the system as they are
    // joined, not at the end: the whole grows meanwhile.
    if (k % 4 == 3) ::malloc_trim(0);
    if (builders[k]->ended_) end = builders[k]->trailer_;
  }
  finish(index, end);
  return true;
}

gedcom::Detection IndexBuilder::detect(const MappedFile& file) {
  const std::string_view text = file.bytes();
  // The header and the first bytes decide alone, except whether the whole
  // file is UTF-8, which takes a look at all of it (a window at a time).
  constexpr std::size_t kHead = 64 * 1024;
  gedcom::Detection detection = gedcom::detectEncoding(text.substr(0, kHead));
  if (text.size() <= kHead) return detection;
  if (detection.encoding == gedcom::Encoding::kUtf16Le ||
      detection.encoding == gedcom::Encoding::kUtf16Be ||
      detection.bomLength > 0) {
    return detection;
  }
  // A file that says it is UTF-8 (or GEDCOM 7) is read as UTF-8 whatever
  // its bytes.
  gedcom::Encoding declared;
  if (detection.encoding == gedcom::Encoding::kUtf8 &&
      gedcom::encodingFromCharName(detection.declaredChar, declared) &&
      (declared == gedcom::Encoding::kUtf8 ||
       declared == gedcom::Encoding::kUtf16Le ||
       declared == gedcom::Encoding::kUtf16Be)) {
    return detection;
  }
  gedcom::Utf8Census census;
  for (std::uint64_t at = 0; at < text.size();) {
    std::uint64_t end = std::min<std::uint64_t>(at + kWindow, text.size());
    // Cut after a line end, where no sequence is split.
    while (end < text.size() && text[end - 1] != '\n') ++end;
    file.willRead(end, end + kWindow);
    const gedcom::Utf8Census part =
        gedcom::takeUtf8Census(text.substr(at, end - at));
    census.multibyte += part.multibyte;
    census.invalid += part.invalid;
    file.release(at, end);
    at = end;
  }
  return gedcom::detectEncoding(text.substr(0, kHead), census);
}

bool IndexBuilder::scan(std::uint64_t from, std::uint64_t to,
                        std::string& why) {
  part_.recordStart_.reserve((to - from) / 256);
  bool read = true;
  forEachLine(file_, from, to, [&](std::string_view line, std::uint64_t at) {
    read = readLine(line, at, why);
    return read && !ended_;
  });
  if (!read) return false;
  endRecord();
  resolveWaiting();
  return true;
}

bool IndexBuilder::readLine(std::string_view line, std::uint64_t offset,
                            std::string& why) {
  gedcom::LineParts parts;
  const gedcom::LineStatus status = gedcom::parseLine(line, parts);
  if (status == gedcom::LineStatus::kBlank) return true;
  if (!seenHead_) {
    if (status != gedcom::LineStatus::kOk || parts.level != 0 ||
        parts.tag != "HEAD") {
      why = "not a GEDCOM file: the first line is not \"0 HEAD\"";
      return false;
    }
    seenHead_ = true;
  }
  if (status != gedcom::LineStatus::kOk) return true;
  if (parts.level == 0) {
    startRecord(parts, offset);
    return true;
  }
  if (kind_ == RecordKind::kPerson) {
    personLine(parts);
  } else if (kind_ == RecordKind::kFamily) {
    familyLine(parts);
  }
  return true;
}

void IndexBuilder::startRecord(const gedcom::LineParts& parts,
                               std::uint64_t offset) {
  endRecord();
  if (parts.tag == "TRLR") {
    ended_ = true;
    trailer_ = offset;
    return;
  }
  FileIndex& x = part_;
  const auto record = static_cast<std::uint32_t>(x.recordStart_.size());
  kind_ = parts.tag == "INDI"  ? RecordKind::kPerson
          : parts.tag == "FAM" ? RecordKind::kFamily
                               : RecordKind::kOther;
  x.recordStart_.push_back(offset);
  x.recordKind_.push_back(kind_);
  if (!parts.xref.empty() && parts.xref != "@VOID@") {
    addXref(x.recordXref_, parts.xref, 0);
  } else {
    x.recordXref_.push_back(FileIndex::kNone);
  }
  if (x.headRecord_ == FileIndex::kNone && parts.tag == "HEAD") {
    x.headRecord_ = record;
  }
  if (kind_ == RecordKind::kPerson) {
    x.recordItem_.push_back(static_cast<std::uint32_t>(x.personRecord_.size()));
    x.personRecord_.push_back(record);
    life_ = Life{};
    evidence_ = RecordEvidence{};
    named_ = false;
    nameLine_ = false;
  } else if (kind_ == RecordKind::kFamily) {
    x.recordItem_.push_back(static_cast<std::uint32_t>(x.familyRecord_.size()));
    x.familyRecord_.push_back(record);
    evidence_ = RecordEvidence{};
  } else {
    x.recordItem_.push_back(FileIndex::kNone);
  }
}

void IndexBuilder::endRecord() {
  FileIndex& x = part_;
  if (kind_ == RecordKind::kPerson) {
    life_.close();
    x.birthYear_.push_back(life_.yearOf(0));
    x.deathYear_.push_back(life_.yearOf(1));
    x.ownDay_.push_back(evidence_.earliest());
    x.birthDay_.push_back(evidence_.birth());
    x.lifeMarks_.push_back(
        evidence_.marks(life_.restrictedOf(0), life_.restrictedOf(1)));
    x.personLinkStart_.push_back(
        static_cast<std::uint32_t>(x.personLinks_.size()));
    x.personWordStart_.push_back(
        static_cast<std::uint32_t>(x.personWords_.size()));
  } else if (kind_ == RecordKind::kFamily) {
    x.familyLinkStart_.push_back(
        static_cast<std::uint32_t>(x.familyLinks_.size()));
    x.familyDay_.push_back(evidence_.earliest());
  }
  kind_ = RecordKind::kOther;
}

void IndexBuilder::addXref(std::vector<std::uint32_t>& into,
                           std::string_view xref, std::uint32_t kind) {
  std::uint32_t id;
  if (shared_.findSpelled(xref, id)) {
    into.push_back(id | kind);
    return;
  }
  waiting_.push_back({&into, static_cast<std::uint32_t>(into.size()), xref});
  into.push_back(kind);
  if (waiting_.size() == kWaiting) resolveWaiting();
}

void IndexBuilder::resolveWaiting() {
  std::string_view xrefs[kWaiting];
  std::uint32_t ids[kWaiting];
  const std::size_t count = waiting_.size();
  for (std::size_t i = 0; i < count; ++i) xrefs[i] = waiting_[i].xref;
  shared_.findPooled({xrefs, count}, {ids, count});
  for (std::size_t i = 0; i < count; ++i) {
    const Waiting& w = waiting_[i];
    const std::uint32_t id = ids[i] != XrefPool::kAbsent
                                 ? ids[i]
                                 : part_.xrefs_.addBeside(shared_, w.xref);
    (*w.into)[w.at] |= id;
  }
  waiting_.clear();
}

bool IndexBuilder::link(const gedcom::LineParts& parts,
                        std::vector<std::uint32_t>& into, std::uint32_t kind) {
  const std::string_view value = trimTrailingBlanks(parts.value);
  if (!gedcom::isPointerValue(value) || value == "@VOID@") return false;
  addXref(into, value, kind);
  return true;
}

void IndexBuilder::personLine(const gedcom::LineParts& parts) {
  FileIndex& x = part_;
  const bool eventRestricted = evidence_.line(parts);
  if (parts.level == 1) {
    life_.close();
    famcLine_ = false;
    nameLine_ = false;
    if (parts.tag == "FAMS") {
      link(parts, x.personLinks_, FileIndex::kFams);
    } else if (parts.tag == "FAMC") {
      famcLine_ = link(parts, x.personLinks_, FileIndex::kFamc);
    } else if (parts.tag == "NAME") {
      nameLine_ = true;
      nameWords(parts.value, !named_);
      named_ = true;
    } else if (parts.tag == "TITL" || parts.tag == "NICK" ||
               parts.tag == "_AKA" || parts.tag == "ALIA") {
      nameWords(parts.value, false);
    } else {
      for (const LifeTag& life : kLifeTags) {
        if (parts.tag == life.tag) {
          life_.openSide = life.side;
          life_.openRank = life.rank;
        }
      }
    }
    return;
  }
  if (parts.level != 2) return;
  if (eventRestricted && life_.openSide >= 0) life_.openRestricted = true;
  if (nameLine_ &&
      (parts.tag == "NICK" || parts.tag == "_AKA" || parts.tag == "SPFX" ||
       parts.tag == "NPFX" || parts.tag == "NSFX")) {
    nameWords(parts.value, false);
  } else if (famcLine_ && parts.tag == "PEDI" &&
             (parts.value == "birth" || parts.value == "BIRTH")) {
    x.personLinks_.back() =
        (x.personLinks_.back() & FileIndex::kLinkMask) | FileIndex::kFamcBirth;
  } else if (life_.openSide >= 0 && parts.tag == "DATE") {
    // The first DATE and PLAC of the event count, as in the import.
    if (!life_.openDated) life_.openYear = yearOf(parts.value);
    life_.openDated = true;
    life_.openSays = true;
  } else if (life_.openSide >= 0 && parts.tag == "PLAC") {
    life_.openSays = true;
  }
}

void IndexBuilder::familyLine(const gedcom::LineParts& parts) {
  evidence_.line(parts);
  if (parts.level != 1) return;
  FileIndex::LinkKind kind;
  if (parts.tag == "HUSB") {
    kind = FileIndex::kHusband;
  } else if (parts.tag == "WIFE") {
    kind = FileIndex::kWife;
  } else if (parts.tag == "CHIL") {
    kind = FileIndex::kChild;
  } else {
    return;
  }
  link(parts, part_.familyLinks_, kind);
}

void IndexBuilder::nameWords(std::string_view name, bool first) {
  FileIndex& x = part_;
  // In the first NAME the words before the surname's slashes are given
  // names, those between them the surname; the rest of it, and every word
  // of the person's other names and titles, stand elsewhere.
  using person_search::NamePart;
  NamePart part = first ? NamePart::kFirstGiven : NamePart::kOther;
  std::size_t i = 0;
  while (i < name.size()) {
    while (i < name.size() && (name[i] == ' ' || name[i] == '/' ||
                               name[i] == '\t' || name[i] == ',')) {
      if (first && name[i] == '/') {
        part =
            part == NamePart::kSurname ? NamePart::kOther : NamePart::kSurname;
      }
      ++i;
    }
    std::size_t end = i;
    while (end < name.size() && name[end] != ' ' && name[end] != '/' &&
           name[end] != '\t' && name[end] != ',') {
      ++end;
    }
    if (end > i) {
      x.personWords_.push_back(
          FileIndex::nameWord(x.names_.add(name.substr(i, end - i)), part));
      if (part == NamePart::kFirstGiven) part = NamePart::kOtherGiven;
    }
    i = end;
  }
}

void IndexBuilder::reserve(FileIndex& x,
                           const std::vector<std::unique_ptr<FileIndex>>& parts,
                           std::size_t count) {
  std::size_t records = 1, persons = 0, families = 0, personLinks = 0,
              familyLinks = 0, words = 0;
  for (std::size_t k = 0; k < count; ++k) {
    records += parts[k]->recordStart_.size();
    persons += parts[k]->personRecord_.size();
    families += parts[k]->familyRecord_.size();
    personLinks += parts[k]->personLinks_.size();
    familyLinks += parts[k]->familyLinks_.size();
    words += parts[k]->personWords_.size();
  }
  x.recordStart_.reserve(records);
  x.recordKind_.reserve(records);
  x.recordItem_.reserve(records);
  x.recordXref_.reserve(records);
  x.personRecord_.reserve(persons);
  x.personLinkStart_.reserve(persons + 1);
  x.personWordStart_.reserve(persons + 1);
  x.birthYear_.reserve(persons);
  x.deathYear_.reserve(persons);
  x.ownDay_.reserve(persons);
  x.birthDay_.reserve(persons);
  x.lifeMarks_.reserve(persons);
  x.familyDay_.reserve(families);
  x.childOf_.reserve(persons);
  x.familyRecord_.reserve(families);
  x.familyLinkStart_.reserve(families + 1);
  x.personLinks_.reserve(personLinks);
  x.familyLinks_.reserve(familyLinks);
  x.personWords_.reserve(words);
}

void IndexBuilder::join(FileIndex& x, FileIndex& part) {
  std::vector<std::uint32_t> learned;
  auto xref = [&](std::uint32_t id) {
    return id == FileIndex::kNone ? id
                                  : x.xrefs_.adopt(part.xrefs_, id, learned);
  };
  auto link = [&](std::uint32_t l) {
    return xref(l & FileIndex::kLinkMask) | FileIndex::linkKind(l);
  };
  const auto records = static_cast<std::uint32_t>(x.recordStart_.size());
  const auto persons = static_cast<std::uint32_t>(x.personRecord_.size());
  const auto families = static_cast<std::uint32_t>(x.familyRecord_.size());
  for (std::uint32_t r = 0; r < part.recordStart_.size(); ++r) {
    const RecordKind kind = part.recordKind_[r];
    x.recordStart_.push_back(part.recordStart_[r]);
    x.recordKind_.push_back(kind);
    const std::uint32_t item = part.recordItem_[r];
    x.recordItem_.push_back(kind == RecordKind::kPerson   ? item + persons
                            : kind == RecordKind::kFamily ? item + families
                                                          : item);
    const std::uint32_t id = xref(part.recordXref_[r]);
    x.recordXref_.push_back(id);
    // The first record of an xref is the one it names.
    if (id != FileIndex::kNone) x.xrefs_.define(id, records + r);
  }
  if (x.headRecord_ == FileIndex::kNone &&
      part.headRecord_ != FileIndex::kNone) {
    x.headRecord_ = records + part.headRecord_;
  }
  part.recordStart_ = {};
  part.recordKind_ = {};
  part.recordItem_ = {};
  part.recordXref_ = {};
  for (std::uint32_t r : part.personRecord_)
    x.personRecord_.push_back(records + r);
  for (std::uint32_t r : part.familyRecord_)
    x.familyRecord_.push_back(records + r);
  const auto personLinks = static_cast<std::uint32_t>(x.personLinks_.size());
  for (std::uint32_t end : part.personLinkStart_) {
    x.personLinkStart_.push_back(personLinks + end);
  }
  for (std::uint32_t l : part.personLinks_) x.personLinks_.push_back(link(l));
  part.personLinks_ = {};
  const auto familyLinks = static_cast<std::uint32_t>(x.familyLinks_.size());
  for (std::uint32_t end : part.familyLinkStart_) {
    x.familyLinkStart_.push_back(familyLinks + end);
  }
  for (std::uint32_t l : part.familyLinks_) x.familyLinks_.push_back(link(l));
  part.familyLinks_ = {};
  const auto words = static_cast<std::uint32_t>(x.personWords_.size());
  for (std::uint32_t end : part.personWordStart_) {
    x.personWordStart_.push_back(words + end);
  }
  std::vector<std::uint32_t> names(part.names_.size());
  for (std::uint32_t w = 0; w < names.size(); ++w) {
    names[w] = x.names_.add(part.names_.text(w));
  }
  for (std::uint32_t w : part.personWords_) {
    x.personWords_.push_back(FileIndex::nameWord(
        names[w & FileIndex::kLinkMask], FileIndex::partOf(w)));
  }
  part.personWords_ = {};
  x.birthYear_.insert(x.birthYear_.end(), part.birthYear_.begin(),
                      part.birthYear_.end());
  x.deathYear_.insert(x.deathYear_.end(), part.deathYear_.begin(),
                      part.deathYear_.end());
  auto append = [](auto& to, auto& from) {
    to.insert(to.end(), from.begin(), from.end());
    from = {};
  };
  append(x.ownDay_, part.ownDay_);
  append(x.birthDay_, part.birthDay_);
  append(x.lifeMarks_, part.lifeMarks_);
  append(x.familyDay_, part.familyDay_);
}

void IndexBuilder::finish(FileIndex& x, std::uint64_t end) {
  x.recordStart_.push_back(end);
  // The families are shared among threads; of two that list a child, the
  // first in the file stays.
  x.childOf_.assign(x.personRecord_.size(), FileIndex::kNone);
  const std::size_t shares = readingThreads() * 4;
  const auto families = static_cast<std::uint64_t>(x.familyRecord_.size());
  onThreads(shares, [&](std::size_t k) {
    const auto to = static_cast<std::uint32_t>(families * (k + 1) / shares);
    for (auto f = static_cast<std::uint32_t>(families * k / shares); f < to;
         ++f) {
      const FileIndex::Range links = x.familyLinks(f);
      for (std::uint32_t i = links.first; i < links.end; ++i) {
        const std::uint32_t link = x.familyLinks_[i];
        if (FileIndex::linkKind(link) != FileIndex::kChild) continue;
        const std::uint32_t child = x.personOfXref(link & FileIndex::kLinkMask);
        if (child == kNoPerson) continue;
        std::atomic_ref<std::uint32_t> first(x.childOf_[child]);
        std::uint32_t seen = first.load(std::memory_order_relaxed);
        while (f < seen && !first.compare_exchange_weak(
                               seen, f, std::memory_order_relaxed)) {
        }
      }
    }
  });
  x.recordStart_.shrink_to_fit();
  for (auto* v :
       {&x.recordItem_, &x.recordXref_, &x.personRecord_, &x.personLinkStart_,
        &x.personLinks_, &x.familyRecord_, &x.familyLinkStart_, &x.familyLinks_,
        &x.personWordStart_, &x.personWords_}) {
    v->shrink_to_fit();
  }
  x.recordKind_.shrink_to_fit();
  x.xrefs_.shrink();
  x.names_.shrink();
}

}  // namespace gedcom_index

// An index kept between runs (FileIndex::open with a folder): one file for
// each GEDCOM file, named by a check value of its path, that opens with
// what tells the GEDCOM file as it was indexed (its size, time of change
// and a check value of its first and last 64 KB) and holds the index's
// arrays after it, with a check value of all of it last (kept_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "gedcom_index/file_index.h"
#include "gedcom_index/kept_file.h"

namespace gedcom_index {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'P', 'E', 'D', 'I', 'N', 'D', 'X', '\n'};
// Changed whenever what is kept changes (FileIndex::eachArray among it).
constexpr std::uint32_t kLayout = 2;
constexpr std::uint64_t kEnds = 64 * 1024;
// The most kept indexes a folder holds; those used least recently go.
constexpr std::size_t kMostKept = 4;

struct Identity {
  char magic[8] = {};
  std::uint32_t layout = 0;
  std::uint32_t unused = 0;
  std::uint64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  std::uint64_t ends = 0;
  friend bool operator==(const Identity&, const Identity&) = default;
};

// What tells the mapped file as it is; false when its ends cannot be read.
bool identityOf(const MappedFile& file, Identity& id) {
  std::memcpy(id.magic, kMagic, sizeof kMagic);
  id.layout = kLayout;
  id.size = file.size();
  id.seconds = file.changedSeconds();
  id.nanoseconds = file.changedNanoseconds();
  const std::uint64_t end = std::min(kEnds, file.size());
  std::string head, tail;
  if (!file.copy(0, end, head) ||
      !file.copy(file.size() - end, file.size(), tail)) {
    return false;
  }
  Check check;
  check.add(head.data(), head.size());
  check.add(tail.data(), tail.size());
  id.ends = check.value();
  return true;
}

std::string keptPathOf(const std::string& kept, const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::weakly_canonical(path, error);
  if (error) absolute = path;
  const std::string text = absolute.string();
  Check check;
  check.add(text.data(), text.size());
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.index",
                static_cast<unsigned long long>(check.value()));
  return kept + "/" + name;
}

// Lets the indexes used least recently go, past the last kMostKept, and
// work files an hour old (left by a process that ended while writing).
void sweep(const std::string& kept) {
  std::error_code error;
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : fs::directory_iterator(kept, error)) {
    const auto time = entry.last_write_time(error);
    if (entry.path().extension() == ".index") {
      found.emplace_back(time, entry.path());
    } else if (entry.path().stem().extension() == ".index" && time < hourAgo) {
      fs::remove(entry.path(), error);
    }
  }
  if (found.size() <= kMostKept) return;
  std::sort(found.begin(), found.end(), std::greater<>());
  for (std::size_t k = kMostKept; k < found.size(); ++k) {
    fs::remove(found[k].second, error);
  }
}

template <typename T, typename... More>
bool sameSizes(const std::vector<T>& first, const More&... more) {
  return ((more.size() == first.size()) && ...);
}

// Whether `starts` could be the ends of ranges within `count` items.
bool startsFit(const std::vector<std::uint32_t>& starts, std::size_t count) {
  return !starts.empty() && starts.front() == 0 && starts.back() == count &&
         std::is_sorted(starts.begin(), starts.end());
}

}  // namespace

void StringPool::keep(KeptWriter& out) const {
  out.text(chars_);
  out.array(starts_);
  out.array(slots_);
}

bool StringPool::restore(KeptReader& in) {
  return in.text(chars_) && in.array(starts_) && in.array(slots_) &&
         startsFit(starts_, chars_.size()) &&
         (slots_.size() & (slots_.size() - 1)) == 0 &&
         std::all_of(slots_.begin(), slots_.end(), [this](const Slot& slot) {
           return slot.id == kAbsent || slot.id < size();
         });
}

void XrefPool::keep(KeptWriter& out) const {
  out.value(static_cast<std::uint64_t>(spellings_.size()));
  for (const Spelling& s : spellings_) {
    out.text(s.letters);
    out.value(s.width);
    out.value(s.block);
    out.array(s.records);
    std::vector<std::uint32_t> numbers, records;
    for (const auto& [number, record] : s.sparse) {
      numbers.push_back(number);
      records.push_back(record);
    }
    out.array(numbers);
    out.array(records);
    out.value(static_cast<std::uint64_t>(s.defined));
  }
  pool_.keep(out);
  out.array(poolRecords_);
  out.value(base_);
}

bool XrefPool::restore(KeptReader& in) {
  std::uint64_t count = 0;
  if (!in.value(count) || count > kMaxSpellings) return false;
  spellings_.resize(count);
  for (Spelling& s : spellings_) {
    std::vector<std::uint32_t> numbers, records;
    std::uint64_t defined = 0;
    if (!in.text(s.letters) || !in.value(s.width) || !in.value(s.block) ||
        !in.array(s.records) || !in.array(numbers) || !in.array(records) ||
        numbers.size() != records.size() || !in.value(defined)) {
      return false;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      s.sparse.emplace(numbers[i], records[i]);
    }
    s.defined = defined;
  }
  return pool_.restore(in) && in.array(poolRecords_) && in.value(base_);
}

std::string FileIndex::keptFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (!cache || !*cache) return {};
  return std::string(cache) + "/pedigree";
}

std::unique_ptr<FileIndex> FileIndex::readKept(const std::string& kept,
                                               const std::string& path,
                                               MappedFile& file) {
  const std::string keptPath = keptPathOf(kept, path);
  platform::UniqueFd fd(::open(keptPath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info;
  if (!fd || ::fstat(fd.get(), &info) != 0) return nullptr;
  KeptReader in(std::move(fd), static_cast<std::uint64_t>(info.st_size));
  Identity expected, found;
  if (!identityOf(file, expected) || !in.value(found) || !(found == expected)) {
    return nullptr;
  }
  std::unique_ptr<FileIndex> x(new FileIndex);
  std::uint8_t encoding = 0;
  bool read = in.value(encoding) && in.value(x->headRecord_);
  eachArray(*x, [&](auto& v) { read = read && in.array(v); });
  read = read && x->names_.restore(in) && x->xrefs_.restore(in) && in.finish();
  // The check value tells a damaged file; the sizes that must agree are
  // looked at too, so that nothing is read past an array's end.
  const bool fits =
      read && !x->recordStart_.empty() &&
      sameSizes(x->recordKind_, x->recordItem_, x->recordXref_) &&
      x->recordKind_.size() + 1 == x->recordStart_.size() &&
      x->recordStart_.back() <= file.size() &&
      sameSizes(x->personRecord_, x->childOf_, x->birthYear_, x->deathYear_,
                x->ownDay_, x->birthDay_, x->lifeMarks_) &&
      x->familyDay_.size() == x->familyRecord_.size() &&
      startsFit(x->personLinkStart_, x->personLinks_.size()) &&
      startsFit(x->personWordStart_, x->personWords_.size()) &&
      x->personLinkStart_.size() == x->personRecord_.size() + 1 &&
      x->personWordStart_.size() == x->personRecord_.size() + 1 &&
      startsFit(x->familyLinkStart_, x->familyLinks_.size()) &&
      x->familyLinkStart_.size() == x->familyRecord_.size() + 1;
  if (!fits) return nullptr;
  x->encoding_ = static_cast<gedcom::Encoding>(encoding);
  x->file_ = std::move(file);
  x->wasKept_ = true;
  // Used now: the last to go.
  ::utimensat(AT_FDCWD, keptPath.c_str(), nullptr, 0);
  return x;
}

void FileIndex::keep(const std::string& kept, const std::string& path) const {
  Identity id;
  std::error_code error;
  fs::create_directories(kept, error);
  if (error || !identityOf(file_, id)) return;
  const std::string keptPath = keptPathOf(kept, path);
  std::string work = keptPath + ".XXXXXX";
  platform::UniqueFd fd(::mkstemp(work.data()));
  if (!fd) return;
  KeptWriter out(std::move(fd));
  out.value(id);
  out.value(static_cast<std::uint8_t>(encoding_));
  out.value(headRecord_);
  eachArray(*this, [&out](const auto& v) { out.array(v); });
  names_.keep(out);
  xrefs_.keep(out);
  if (!out.finish() || ::rename(work.c_str(), keptPath.c_str()) != 0) {
    ::unlink(work.c_str());
    return;
  }
  sweep(kept);
}

}  // namespace gedcom_index

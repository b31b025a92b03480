/*
 * Answers searches from the index of the whole file and makes a database of one person's ancestry
 * when partOf() asks for it. Both go by judged_, made once from the index. partOf() turns a
 * cross-reference into an index number, gets the database from ancestry() and looks the person up
 * in it. The maps under mutex_ let requests share a database: live_ finds those still held,
 * making_ those on the way. What keeps a database alive is the pointer handed out, not this class.
 */
#include "pedigree_serve/indexed_family.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <map>

#include "family_file/large_family.h"
#include "gedcom_index/judgement.h"
#include "platform/fatal.h"
#include "platform/mutex.h"
#include "platform/private_dir.h"

namespace pedigree_serve {
namespace {

// The database of one ancestry and the folder it lies in, removed with it.
struct Ancestry {
  std::string folder;
  family_file::Family family;
  ~Ancestry() { platform::removeTree(folder); }
};

// An event of a listing as a search result shows it, with the first level
// of the place alone: "5 MAR 1850 Boston, Suffolk" gives "5 MAR 1850
// Boston" (a date has no comma).
std::string firstLevel(std::string event) {
  return event.substr(0, event.find(','));
}

// The name, birth and death of a listing: "Anna Berg  b. 5 MAR 1850
// Boston  d. 1920".
FoundPerson foundOf(std::string xref, std::string listing) {
  FoundPerson found;
  found.xref = std::move(xref);
  // In the example above the birth mark is at 9 and the death mark at 31, so the birth is the 31 -
  // 9 - 5 = 17 characters from 14 on, "5 MAR 1850 Boston". A missing mark is npos: the name then
  // runs to the other mark, or to the end when both are missing.
  const std::size_t born = listing.find("  b. ");
  const std::size_t died =
      listing.find("  d. ", born == std::string::npos ? 0 : born);
  found.name = listing.substr(0, std::min(born, died));
  if (born != std::string::npos) {
    found.born = firstLevel(listing.substr(born + 5, died == std::string::npos
                                                         ? std::string::npos
                                                         : died - born - 5));
  }
  if (died != std::string::npos) {
    found.died = firstLevel(listing.substr(died + 5));
  }
  found.listing = std::move(listing);
  return found;
}

class IndexedFamily final : public FamilySource {
 public:
  // judged_ is built from *index_, so index_ has to be declared before it.
  IndexedFamily(std::unique_ptr<const gedcom_index::FileIndex> index,
                std::string input, std::string work, std::string program,
                const living::Privacy& privacy)
      : index_(std::move(index)),
        judged_(*index_, privacy),
        input_(std::move(input)),
        work_(std::move(work)),
        program_(std::move(program)) {}

  const std::string& input() const override { return input_; }
  bool imported() const override { return true; }
  const gedcom_import::ImportReport& losses() const override {
    return noLosses_;
  }
  bool byAncestry() const override { return true; }
  std::size_t persons() const override { return index_->personCount(); }
  std::size_t families() const override { return index_->familyCount(); }

  std::optional<FoundPerson> first() const override {
    if (index_->personCount() == 0) return std::nullopt;
    return foundOf(index_->xrefOf(0), judged_.listing(0));
  }

  std::vector<FoundPerson> find(std::string_view words, std::size_t shown,
                                std::size_t& count) const override {
    return listed(index_->find(words, shown, count, &judged_), shown);
  }

  std::vector<FoundPerson> nearest(std::string_view words) const override {
    const auto found = index_->nearest(words, &judged_);
    return listed(found, found.size());
  }

  std::vector<FoundPerson> listed(const std::vector<std::uint32_t>& found,
                                  std::size_t shown) const {
    std::vector<FoundPerson> listed;
    for (std::size_t i = 0; i < found.size() && i < shown; ++i) {
      listed.push_back(
          foundOf(index_->xrefOf(found[i]), judged_.listing(found[i])));
    }
    return listed;
  }

  FamilyPart partOf(std::string_view xref) override {
    const std::uint32_t person = index_->personByXref(xref);
    if (person == gedcom_index::kNoPerson) return {};
    auto family = ancestry(person);
    // The index number means nothing in the ancestry's database, which numbers its persons its own
    // way; the cross-reference is what both know.
    const person_search::PersonEntry* entry =
        family->people.byXref(index_->xrefOf(person));
    if (!entry) return {};
    return {std::move(family), person + 1, entry};
  }

  PersonFacts facts(const FamilyPart& part, uint16_t rin) const override {
    return FamilyRecords(*part.family->records).facts(rin);
  }

  std::string database() const override { return {}; }

  std::string livingSummary() const override {
    return living::summaryLine(judged_.tally(), judged_.privacy());
  }

 private:
  using Made = std::shared_ptr<const family_file::Family>;

  // The ancestry of `person`: the one something still holds, the one being
  // made (waited for), or a new one.
  Made ancestry(std::uint32_t person) EXCLUDES(mutex_) {
    std::promise<Made> promise;
    std::shared_future<Made> waiting;
    {
      // Looked up and entered under one lock, so that of several requests at once for a person
      // exactly one finds neither entry and becomes the maker.
      platform::MutexLock lock(mutex_);
      if (auto it = live_.find(person); it != live_.end()) {
        if (Made kept = it->second.lock()) return kept;
        live_.erase(it);
      }
      if (auto it = making_.find(person); it != making_.end()) {
        waiting = it->second;
      } else {
        making_.emplace(person, promise.get_future().share());
      }
    }
    // The wait is outside the lock, so requests for other persons go on meanwhile. get() throws
    // the maker's exception if the making failed.
    if (waiting.valid()) return waiting.get();
    Made made;
    try {
      made = make(person);
    } catch (...) {
      // Those waiting fail with the same exception; with the making_ entry gone, the next request
      // tries afresh.
      promise.set_exception(std::current_exception());
      platform::MutexLock lock(mutex_);
      making_.erase(person);
      throw;
    }
    promise.set_value(made);
    // The person leaves making_ and enters live_ under one lock, so that no request in between
    // finds neither and makes a second database.
    platform::MutexLock lock(mutex_);
    making_.erase(person);
    // The ones let go are forgotten now and then, so that the map keeps
    // to what is held.
    if (live_.size() >= 2 * lastSwept_ + 64) {
      std::erase_if(live_,
                    [](const auto& kept) { return kept.second.expired(); });
      // Starting from 0, the first sweep comes at 64 entries; if 10 are left, the next comes at 2
      // * 10 + 64 = 84.
      lastSwept_ = live_.size();
    }
    live_[person] = made;
    return made;
  }

  Made make(std::uint32_t person) {
    auto kept = std::make_shared<Ancestry>();
    // The atomic count gives each database a folder name of its own even when several are made at
    // once.
    kept->folder = work_ + "/ancestry-" + std::to_string(++folders_);
    if (::mkdir(kept->folder.c_str(), 0700) != 0) {
      platform::fail(1, "Cannot make the folder " + kept->folder + ": " +
                            std::strerror(errno) + "\n");
    }
    // If this throws, kept is destroyed and removes the folder.
    kept->family = family_file::openAncestry(*index_, person, input_,
                                             kept->folder, program_, &judged_);
    // Points at the family but shares ownership of the whole Ancestry, so the folder stays until
    // the last holder lets go.
    return Made(kept, &kept->family);
  }

  const std::unique_ptr<const gedcom_index::FileIndex> index_;
  const gedcom_index::Judgement judged_;
  const std::string input_;
  const std::string work_;
  const std::string program_;
  const gedcom_import::ImportReport noLosses_;
  std::atomic<unsigned> folders_{0};
  platform::Mutex mutex_;
  // Weak, so that the map does not itself keep a database alive.
  std::map<std::uint32_t, std::weak_ptr<const family_file::Family>> live_
      GUARDED_BY(mutex_);
  std::map<std::uint32_t, std::shared_future<Made>> making_ GUARDED_BY(mutex_);
  std::size_t lastSwept_ GUARDED_BY(mutex_) = 0;
};

}  // namespace

std::unique_ptr<FamilySource> indexedFamily(
    std::unique_ptr<const gedcom_index::FileIndex> index, std::string input,
    std::string work, std::string program, const living::Privacy& privacy) {
  return std::make_unique<IndexedFamily>(std::move(index), std::move(input),
                                         std::move(work), std::move(program),
                                         privacy);
}

}  // namespace pedigree_serve

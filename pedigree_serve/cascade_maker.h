#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "family_file/family.h"
#include "pedigree_serve/cascade.h"
#include "pedigree_serve/made_once_cache.h"
#include "platform/mutex.h"
#include "platform/stop_flag.h"

// The cascades of a family, made by the chart run as they are asked for and
// kept within a bound. Each run works in a folder of its own, on one of a
// few threads of the maker's, so that a person's first chart does not wait
// for another person's whole cascade; a request waits only for the chart it
// shows, and a cascade that nobody waits for any more is not made. A
// cascade that fails is forgotten, so that the next request tries again,
// and says why it failed in plain words. A stop (the flag raised) ends the
// runs between charts.
namespace pedigree_serve {

class CascadeMaker {
 public:
  // `family` stays open while the maker lives; the cascades' reports and
  // indexes are kept in `work`, a folder of the server's own.
  CascadeMaker(const family_file::Family& family, std::string work,
               std::size_t cacheBytes, std::string program,
               const platform::StopFlag* stop = nullptr, int runners = 4);
  ~CascadeMaker();
  CascadeMaker(const CascadeMaker&) = delete;
  CascadeMaker& operator=(const CascadeMaker&) = delete;

  // The cascade of `key`: made, being made, or queued to be made.
  std::shared_ptr<const Cascade> cascade(const CascadeKey& key);
  // A new name in the work folder for a kept file, to add a suffix to.
  std::string keptName();

  // How many cascades the chart run began, and what the kept ones hold.
  std::size_t made() const { return cache_.made(); }
  std::size_t bytes() const { return cache_.bytes(); }

  const std::string& work() const { return work_; }
  const family_file::Family& family() const { return family_; }
  const std::string& program() const { return program_; }

 private:
  using Cache = MadeOnceCache<CascadeKey, Cascade>;
  struct Job {
    CascadeKey key;
    Cache::Ticket ticket = 0;
    std::shared_ptr<Cascade> cascade;
  };

  void runCharts() EXCLUDES(queueMutex_);
  void make(const Job& job);
  void makeCascade(const CascadeKey& key, Cascade& cascade);
  std::string personName(uint16_t rin) const;

  const family_file::Family& family_;
  const std::string work_;
  const std::string program_;
  const platform::StopFlag* const stop_;
  Cache cache_;
  std::atomic<unsigned> kept_{0};
  std::atomic<unsigned> runs_{0};
  platform::Mutex queueMutex_;
  std::condition_variable queued_;
  std::deque<Job> queue_ GUARDED_BY(queueMutex_);
  bool stopping_ GUARDED_BY(queueMutex_) = false;
  // Last: the threads start once everything they use is made.
  std::vector<std::thread> runners_;
};

}  // namespace pedigree_serve

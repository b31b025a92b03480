#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>

// Values that are costly to make (a cascade, its PDF), kept by key within a
// bound on their size, the least recently used dropped first. A value is
// made once: a request that comes while it is being made waits for it
// instead of making it again. A value that is in use stays alive after it is
// dropped, until its last user lets go.
namespace pedigree_serve {

template <class Key, class Value>
class MadeOnceCache {
 public:
  using Pointer = std::shared_ptr<const Value>;
  using Maker = std::function<Pointer(const Key&)>;
  using Sizer = std::function<std::size_t(const Value&)>;

  MadeOnceCache(std::size_t bound, Sizer sizer)
      : bound_(bound), sizer_(std::move(sizer)) {}

  // The value of `key`, made by `make` unless it is kept or being made. An
  // exception of `make` reaches every caller waiting for it, and nothing is
  // kept, so that a later request tries again.
  Pointer get(const Key& key, const Maker& make) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = slots_.find(key);
    if (it != slots_.end()) {
      recent_.splice(recent_.begin(), recent_, it->second.place);
      std::shared_future<Pointer> value = it->second.value;
      lock.unlock();
      return value.get();
    }
    std::promise<Pointer> promise;
    recent_.push_front(key);
    slots_.emplace(key, Slot{promise.get_future().share(), recent_.begin(), 0});
    ++made_;
    lock.unlock();
    Pointer value;
    try {
      value = make(key);
    } catch (...) {
      promise.set_exception(std::current_exception());
      forget(key);
      throw;
    }
    promise.set_value(value);
    keep(key, sizer_(*value));
    return value;
  }

  // The value of `key` has grown or shrunk to `size` (one that is made in
  // steps); values beyond the bound are dropped as after a new one.
  void resize(const Key& key, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end()) return;
    bytes_ = bytes_ - it->second.bytes + size;
    it->second.bytes = size;
    dropBeyondBound(key);
  }

  // Drops the value of `key`, so that the next request makes it again.
  void forget(const Key& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end()) return;
    bytes_ -= it->second.bytes;
    recent_.erase(it->second.place);
    slots_.erase(it);
  }

  std::size_t bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
  }
  std::size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size();
  }
  // How many values were made (or began to be made).
  std::size_t made() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
  }

 private:
  struct Slot {
    std::shared_future<Pointer> value;
    typename std::list<Key>::iterator place;
    std::size_t bytes;
  };

  // Counts the size of a value made, then drops the least recently used
  // values until the rest fit the bound; the newest stays.
  void keep(const Key& key, std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end()) return;
    it->second.bytes = size;
    bytes_ += size;
    dropBeyondBound(key);
  }

  // Requires: mutex_ held.
  void dropBeyondBound(const Key& keep) {
    for (auto last = recent_.end(); bytes_ > bound_ && last != recent_.begin();) {
      --last;
      if (*last == keep) continue;
      auto slot = slots_.find(*last);
      bytes_ -= slot->second.bytes;
      slots_.erase(slot);
      last = recent_.erase(last);
    }
  }

  const std::size_t bound_;
  const Sizer sizer_;
  mutable std::mutex mutex_;
  std::map<Key, Slot> slots_;
  std::list<Key> recent_;  // most recent first
  std::size_t bytes_ = 0;
  std::size_t made_ = 0;
};

}  // namespace pedigree_serve

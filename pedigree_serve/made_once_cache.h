#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <type_traits>

#include "platform/mutex.h"

// Values that are costly to make (a cascade, its PDF), kept by key within a
// bound on their size, the least recently used dropped first. A value is
// made once: a request that comes while it is being made waits for it
// instead of making it again. A value that is in use stays alive after it is
// dropped, until its last user lets go.
//
// Each slot has a ticket of its own. A slot dropped while its value is being
// made may be asked for again, and a second maker then fills a new slot; the
// first maker, finishing later, holds the old ticket, and what it reports (a
// size, a failure) leaves the new slot alone.
namespace pedigree_serve {

template <class Key, class Value>
class MadeOnceCache {
 public:
  using Pointer = std::shared_ptr<const Value>;
  using Ticket = std::uint64_t;
  using Sizer = std::function<std::size_t(const Value&)>;

  MadeOnceCache(std::size_t bound, Sizer sizer)
      : bound_(bound), sizer_(std::move(sizer)) {}

  // The value of `key`, made by `make(key)` or `make(key, ticket)` unless it
  // is kept or being made; the ticket names the slot that the value fills,
  // for a value that goes on growing after it is handed out (resize). An
  // exception of `make` (or of the sizer) reaches every caller waiting for
  // it, and nothing is kept, so that a later request tries again.
  template <class Make>
  Pointer get(const Key& key, const Make& make) EXCLUDES(mutex_) {
    std::promise<Pointer> promise;
    const Claim claim = claimSlot(key, promise);
    if (claim.ticket == 0) return claim.kept.get();
    const Ticket ticket = claim.ticket;
    Pointer value;
    std::size_t size = 0;
    try {
      if constexpr (std::is_invocable_v<const Make&, const Key&, Ticket>) {
        value = make(key, ticket);
      } else {
        value = make(key);
      }
      size = sizer_(*value);
    } catch (...) {
      promise.set_exception(std::current_exception());
      forget(key, ticket);
      throw;
    }
    promise.set_value(value);
    resize(key, ticket, size);
    return value;
  }

  // The value of the slot `ticket` of `key` has grown or shrunk to `size`
  // (one that is made in steps); values beyond the bound are dropped as
  // after a new one. Nothing happens when that slot is gone.
  void resize(const Key& key, Ticket ticket, std::size_t size)
      EXCLUDES(mutex_) {
    platform::MutexLock lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end() || it->second.ticket != ticket) return;
    bytes_ = bytes_ - it->second.bytes + size;
    it->second.bytes = size;
    dropBeyondBound(key);
  }

  // Drops the slot `ticket` of `key`, so that the next request makes the
  // value again. Nothing happens when that slot is gone.
  void forget(const Key& key, Ticket ticket) EXCLUDES(mutex_) {
    platform::MutexLock lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end() || it->second.ticket != ticket) return;
    bytes_ -= it->second.bytes;
    recent_.erase(it->second.place);
    slots_.erase(it);
  }

  std::size_t bytes() const EXCLUDES(mutex_) {
    platform::MutexLock lock(mutex_);
    return bytes_;
  }
  std::size_t size() const EXCLUDES(mutex_) {
    platform::MutexLock lock(mutex_);
    return slots_.size();
  }
  // How many values were made (or began to be made).
  std::size_t made() const EXCLUDES(mutex_) {
    platform::MutexLock lock(mutex_);
    return static_cast<std::size_t>(tickets_);
  }

 private:
  struct Slot {
    std::shared_future<Pointer> value;
    typename std::list<Key>::iterator place;
    std::size_t bytes;
    Ticket ticket;
  };

  // The slot of `key`, made the most recent: the value kept or being made
  // (ticket 0), or a new slot with nothing counted yet, whose value is to
  // come through `promise`, and its ticket.
  struct Claim {
    std::shared_future<Pointer> kept;
    Ticket ticket = 0;
  };
  Claim claimSlot(const Key& key, std::promise<Pointer>& promise)
      EXCLUDES(mutex_) {
    platform::MutexLock lock(mutex_);
    auto it = slots_.find(key);
    if (it != slots_.end()) {
      recent_.splice(recent_.begin(), recent_, it->second.place);
      return {it->second.value, 0};
    }
    recent_.push_front(key);
    const Ticket ticket = ++tickets_;
    slots_.emplace(
        key, Slot{promise.get_future().share(), recent_.begin(), 0, ticket});
    return {{}, ticket};
  }

  // Drops the least recently used values until the rest fit the bound;
  // `keep` stays.
  void dropBeyondBound(const Key& keep) REQUIRES(mutex_) {
    for (auto last = recent_.end();
         bytes_ > bound_ && last != recent_.begin();) {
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
  mutable platform::Mutex mutex_;
  std::map<Key, Slot> slots_ GUARDED_BY(mutex_);
  std::list<Key> recent_ GUARDED_BY(mutex_);  // most recent first
  std::size_t bytes_ GUARDED_BY(mutex_) = 0;
  Ticket tickets_ GUARDED_BY(mutex_) = 0;  // the last one given
};

}  // namespace pedigree_serve

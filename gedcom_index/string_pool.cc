/*
 * Numbers distinct texts through an open-addressed hash table laid over one shared letter buffer.
 * A text's number is its position in starts_, and a slot holds that number beside the high half of
 * the hash, so a lookup compares letters only where the tags agree. Texts come one at a time
 * through add(), which keeps the table in step, or in bulk through appendAll(), after which
 * makeTable() enters them in the table. Growing the table moves slots but leaves the numbers as
 * they are.
 */
#include "gedcom_index/string_pool.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace gedcom_index {

std::uint64_t StringPool::hashOf(std::string_view text) {
  // FNV-1a, then mixed so that the low bits (the home slot) and the high
  // bits (the tag) both depend on every byte.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  // A product carries bits only upwards, so each shift folds the high half back into the low one.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

std::size_t StringPool::slotOf(std::string_view text,
                               std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  // Linear probing, wrapped by the mask, which needs a power of two in size. It ends because at
  // least a quarter of the slots stay empty; in a full table an unknown text would be sought for
  // ever.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id == kAbsent) return i;
    if (slot.tag == tag && this->text(slot.id) == text) return i;
  }
}

std::uint32_t StringPool::find(std::string_view text) const {
  // With no slots the mask in slotOf() would wrap to all ones and index past the end.
  if (slots_.empty()) return kAbsent;
  return slots_[slotOf(text, hashOf(text))].id;
}

void StringPool::findMany(std::span<const std::string_view> texts,
                          std::span<std::uint32_t> ids) const {
  constexpr std::size_t kMost = 64;
  if (texts.size() > kMost) throw std::length_error("findMany of too many");
  if (slots_.empty()) {
    std::fill(ids.begin(), ids.end(), kAbsent);
    return;
  }
  // Each step asks the memory for what the next needs of every text, so
  // that the waits for it overlap: the home slots, the starts and the
  // letters of the texts there, then the lookups themselves.
  const std::size_t mask = slots_.size() - 1;
  std::uint64_t hashes[kMost];
  for (std::size_t i = 0; i < texts.size(); ++i) {
    hashes[i] = hashOf(texts[i]);
    __builtin_prefetch(&slots_[hashes[i] & mask]);
  }
  // Only home slots are looked at ahead. A text that a collision pushed further on is still found
  // by slotOf() below, with less of its waiting overlapped.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::uint32_t id = slots_[hashes[i] & mask].id;
    if (id != kAbsent) __builtin_prefetch(&starts_[id]);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::uint32_t id = slots_[hashes[i] & mask].id;
    if (id != kAbsent) __builtin_prefetch(chars_.data() + starts_[id]);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ids[i] = slots_[slotOf(texts[i], hashes[i])].id;
  }
}

std::uint32_t StringPool::add(std::string_view text) {
  // Must come before the slot is taken by reference, since growing replaces slots_. With 16 slots
  // the thirteenth text gives 13 * 4 = 52 > 48, so the table doubles first.
  if ((size() + 1) * 4 > slots_.size() * 3) grow();
  const std::uint64_t hash = hashOf(text);
  Slot& slot = slots_[slotOf(text, hash)];
  if (slot.id != kAbsent) return slot.id;
  slot.id = append(text);
  slot.tag = static_cast<std::uint32_t>(hash >> 32);
  return slot.id;
}

std::uint32_t StringPool::append(std::string_view text) {
  // Ends are kept in 32 bits and kAbsent must not become a number. Checked before anything
  // changes, so a refused text leaves the pool as it was.
  if (chars_.size() + text.size() > 0xFFFFFFF0u || size() >= kAbsent - 1) {
    throw std::length_error("more than 4 GB of names in one index");
  }
  const std::uint32_t id = size();
  chars_.append(text);
  starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
  return id;
}

void StringPool::appendAll(std::string_view chars,
                           std::span<const std::uint32_t> ends) {
  if (this->chars_.size() + chars.size() > 0xFFFFFFF0u ||
      size() + ends.size() >= kAbsent - 1) {
    throw std::length_error("more than 4 GB of names in one index");
  }
  // Taken before the letters are appended, since `ends` count from the start of `chars`: after 10
  // letters, ends of 3 and 7 are stored as 13 and 17.
  const auto base = static_cast<std::uint32_t>(chars_.size());
  chars_.append(chars);
  starts_.reserve(starts_.size() + ends.size());
  for (std::uint32_t end : ends) starts_.push_back(base + end);
}

// A taken slot never empties and never changes its text, only to a smaller number of it, so a
// thread may pass another text's slot for good. Relaxed order is enough: the slots refer to texts
// that were complete before the threads began.
void StringPool::place(std::uint32_t id) {
  const std::string_view text = this->text(id);
  const std::uint64_t hash = hashOf(text);
  const Slot mine{id, static_cast<std::uint32_t>(hash >> 32)};
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    std::atomic_ref<Slot> slot(slots_[i]);
    Slot seen = slot.load(std::memory_order_relaxed);
    for (;;) {
      const bool empty = seen.id == kAbsent;
      const bool same =
          !empty && seen.tag == mine.tag && this->text(seen.id) == text;
      if (!empty && !same) break;  // another text's: on to the next slot
      if (same && seen.id <= id) return;
      // Empty, or the same text under a later number: take the slot.
      if (slot.compare_exchange_weak(seen, mine, std::memory_order_relaxed)) {
        return;
      }
    }
  }
}

void StringPool::makeTable(unsigned threads) {
  std::size_t wanted = 16;
  while (wanted * 3 < static_cast<std::size_t>(size()) * 4) wanted *= 2;
  slots_.assign(wanted, Slot{});
  threads = std::max(1u, threads);
  const std::uint32_t count = size();
  auto placeShare = [&](unsigned k) {
    // Multiplied in 64 bits, as count * k can pass 32. Ten texts on four threads are shared as
    // 0-2, 2-5, 5-7 and 7-10, each end excluded.
    const std::uint32_t from = static_cast<std::uint64_t>(count) * k / threads;
    const std::uint32_t to =
        static_cast<std::uint64_t>(count) * (k + 1) / threads;
    for (std::uint32_t id = from; id < to; ++id) place(id);
  };
  std::vector<std::thread> running;
  for (unsigned k = 1; k < threads; ++k) running.emplace_back(placeShare, k);
  placeShare(0);
  for (std::thread& t : running) t.join();
}

void StringPool::reserve(std::size_t count) {
  starts_.reserve(count + 1);
  std::size_t wanted = 16;
  while (wanted * 3 < count * 4) wanted *= 2;
  // The table only grows here. A home slot depends on the size, so each text is hashed and placed
  // anew.
  if (wanted > slots_.size()) {
    slots_.assign(wanted, Slot{});
    // In order, so that of a text given twice the first number stays.
    for (std::uint32_t id = 0; id < size(); ++id) {
      const std::uint64_t hash = hashOf(text(id));
      Slot& slot = slots_[slotOf(text(id), hash)];
      if (slot.id == kAbsent) {
        slot = {id, static_cast<std::uint32_t>(hash >> 32)};
      }
    }
  }
}

void StringPool::grow() {
  // One text more than three quarters forces the next doubling: 16 slots ask for 13 texts, which
  // need 32.
  reserve(slots_.empty() ? 12 : slots_.size() * 3 / 4 + 1);
}

void StringPool::shrink() {
  chars_.shrink_to_fit();
  starts_.shrink_to_fit();
}

}  // namespace gedcom_index

#include "gedcom_index/string_pool.h"

#include <cstring>
#include <stdexcept>

namespace gedcom_index {

std::uint64_t StringPool::hashOf(std::string_view text) {
  // FNV-1a, then mixed so that the low bits (the home slot) and the high
  // bits (the tag) both depend on every byte.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

std::size_t StringPool::slotOf(std::string_view text,
                               std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id == kAbsent) return i;
    if (slot.tag == tag && this->text(slot.id) == text) return i;
  }
}

std::uint32_t StringPool::find(std::string_view text) const {
  if (slots_.empty()) return kAbsent;
  return slots_[slotOf(text, hashOf(text))].id;
}

std::uint32_t StringPool::add(std::string_view text) {
  if ((size() + 1) * 4 > slots_.size() * 3) grow();
  const std::uint64_t hash = hashOf(text);
  Slot& slot = slots_[slotOf(text, hash)];
  if (slot.id != kAbsent) return slot.id;
  slot.id = append(text);
  slot.tag = static_cast<std::uint32_t>(hash >> 32);
  return slot.id;
}

std::uint32_t StringPool::append(std::string_view text) {
  if (chars_.size() + text.size() > 0xFFFFFFF0u || size() >= kAbsent - 1) {
    throw std::length_error("more than 4 GB of names in one index");
  }
  const std::uint32_t id = size();
  chars_.append(text);
  starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
  return id;
}

void StringPool::reserve(std::size_t count) {
  starts_.reserve(count + 1);
  std::size_t wanted = 16;
  while (wanted * 3 < count * 4) wanted *= 2;
  if (wanted > slots_.size()) {
    slots_.assign(wanted, Slot{});
    for (std::uint32_t id = 0; id < size(); ++id) {
      const std::uint64_t hash = hashOf(text(id));
      slots_[slotOf(text(id), hash)] = {id,
                                        static_cast<std::uint32_t>(hash >> 32)};
    }
  }
}

void StringPool::grow() {
  reserve(slots_.empty() ? 12 : slots_.size() * 3 / 4 + 1);
}

void StringPool::shrink() {
  chars_.shrink_to_fit();
  starts_.shrink_to_fit();
}

}  // namespace gedcom_index

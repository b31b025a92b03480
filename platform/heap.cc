/*
 * Keeps a heap as a list of blocks in address order that covers it without gaps from offset 0 up
 * to top(); what lies above is unused capacity. allocate() takes the first free block that is
 * large enough, else grows a free top block, else adds a block at the top. release() finds the
 * block by its memory and joins it with free neighbours, so two free blocks do not stay side by
 * side. HeapBlock calls release() when a handle that holds a block is reset, destroyed or assigned
 * to.
 */
#include "platform/heap.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace platform {

Heap::Heap(size_t capacity) : capacity_(capacity) {}

Heap::~Heap() {
  for (Block& b : blocks_) {
    if (b.inUse) std::free(b.memory);
  }
}

size_t Heap::top() const {
  return blocks_.empty() ? 0 : blocks_.back().offset + blocks_.back().size;
}

HeapBlock Heap::allocate(size_t size) {
  // A block of no bytes would share its offset with the next one.
  if (size == 0) size = 1;
  size_t at = blocks_.size();  // the block to use; blocks_.size(): a new one
  for (size_t i = 0; i < blocks_.size() && at == blocks_.size(); ++i) {
    if (!blocks_[i].inUse && blocks_[i].size >= size) at = i;  // first fit
  }
  // A free block at the top can grow into the space above it.
  bool growTop = at == blocks_.size() && !blocks_.empty() &&
                 !blocks_.back().inUse &&
                 size <= capacity_ - blocks_.back().offset;
  if (growTop) at = blocks_.size() - 1;
  if (at == blocks_.size() && size > capacity_ - top()) {
    errno = ENOMEM;
    return HeapBlock();
  }
  // The memory is obtained before the list is changed, so a failure here leaves the heap as it
  // was.
  char* memory = static_cast<char*>(std::calloc(size, 1));
  if (!memory) {
    errno = ENOMEM;
    return HeapBlock();
  }
  if (at == blocks_.size()) {
    blocks_.push_back(Block{top(), size, true, memory});
  } else {
    Block& b = blocks_[at];
    if (b.size > size) {  // leave the rest of the block free
      Block rest{b.offset + size, b.size - size, false, nullptr};
      blocks_.insert(blocks_.begin() + static_cast<ptrdiff_t>(at) + 1, rest);
    }
    // insert() may have moved the blocks, so b is not used again after it. A top block that grows
    // takes its new size here too.
    blocks_[at] = Block{blocks_[at].offset, size, true, memory};
  }
  return HeapBlock(this, memory, size);
}

size_t Heap::largestFree() const {
  size_t largest = capacity_ - top();
  for (const Block& b : blocks_) {
    if (!b.inUse) largest = std::max(largest, b.size);
  }
  if (!blocks_.empty() && !blocks_.back().inUse) {
    // With 350 free bytes in the top block and 400 unused above it, the answer is 750, as
    // allocate() can grow that block.
    largest = std::max(largest, blocks_.back().size + capacity_ - top());
  }
  return largest;
}

int Heap::walk(size_t& cursor, HeapEntry& entry) const {
  if (blocks_.empty()) return kHeapEmpty;
  if (cursor >= blocks_.size()) return kHeapEnd;
  const Block& b = blocks_[cursor++];
  entry = HeapEntry{b.offset, b.size, b.inUse};
  return kHeapEntry;
}

void Heap::release(char* memory) {
  auto it = std::find_if(blocks_.begin(), blocks_.end(),
                         [&](const Block& b) { return b.memory == memory; });
  if (it == blocks_.end()) return;
  std::free(it->memory);
  it->memory = nullptr;
  it->inUse = false;
  auto next = it + 1;
  if (next != blocks_.end() && !next->inUse) {
    it->size += next->size;
    it = blocks_.erase(next) - 1;
  }
  if (it != blocks_.begin() && !(it - 1)->inUse) {
    (it - 1)->size += it->size;
    blocks_.erase(it);
  }
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept { *this = std::move(other); }

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
  if (this != &other) {
    reset();
    heap_ = std::exchange(other.heap_, nullptr);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void HeapBlock::reset() {
  if (heap_ && data_) heap_->release(data_);
  heap_ = nullptr;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace platform

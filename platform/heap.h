#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A heap with a fixed capacity in bytes that hands out blocks and keeps the
// list of every block it has handed out, in address order, so that it can be
// walked and its largest free block told. Two of these stand for the near
// heap (a small heap in the data segment) and the far heap (large blocks).
//
// Each block has an offset inside the heap's address space and real memory
// behind it (zeroed, aligned for any type); the capacity is what limits
// allocation. A freed block stays in the list, merged with free neighbours,
// and is reused first fit.
namespace platform {

// Status codes of a heap walk.
constexpr int kHeapEmpty = -1;     // the heap never held a block
constexpr int kHeapEntry = -2;     // a valid entry was handed back
constexpr int kHeapBadBegin = -3;  // bad start of heap
constexpr int kHeapBadNode = -4;   // bad node in heap
constexpr int kHeapEnd = -5;       // end of heap reached
constexpr int kHeapBadPtr = -6;    // bad pointer to heap

struct HeapEntry {
  size_t offset = 0;  // address of the block inside its heap
  size_t size = 0;    // bytes
  bool inUse = false;
};

class HeapBlock;

class Heap {
 public:
  explicit Heap(size_t capacity);
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  size_t capacity() const { return capacity_; }

  // A block of `size` bytes, or an empty handle with errno ENOMEM when the
  // heap cannot supply one that large.
  HeapBlock allocate(size_t size);

  // The size of the largest block that allocate() could supply now.
  size_t largestFree() const;

  // Walks the block list: `cursor` starts at 0. Returns kHeapEntry with
  // `entry` filled and the cursor advanced, then kHeapEnd after the last
  // block, or kHeapEmpty when the heap never held a block.
  int walk(size_t& cursor, HeapEntry& entry) const;

 private:
  friend class HeapBlock;
  struct Block {
    size_t offset;
    size_t size;
    bool inUse;
    char* memory;
  };
  size_t top() const;
  void release(char* memory);

  size_t capacity_;
  std::vector<Block> blocks_;
};

// An owning handle of one heap block; returns the block to its heap when it
// goes. Moveable, not copyable. The heap must outlive its blocks.
class HeapBlock {
 public:
  HeapBlock() = default;
  ~HeapBlock() { reset(); }
  HeapBlock(HeapBlock&& other) noexcept;
  HeapBlock& operator=(HeapBlock&& other) noexcept;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  explicit operator bool() const { return data_ != nullptr; }
  char* data() const { return data_; }
  size_t size() const { return size_; }
  // Returns the block to its heap now.
  void reset();

 private:
  friend class Heap;
  HeapBlock(Heap* heap, char* data, size_t size)
      : heap_(heap), data_(data), size_(size) {}

  Heap* heap_ = nullptr;
  char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform

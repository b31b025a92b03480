/*
 * Checks Heap and HeapBlock by their visible numbers: the sizes that largestFree() tells and the
 * entries that a walk hands back, after blocks are taken, freed and moved. Each test has a small
 * heap of its own, so the offsets can be worked out by hand.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

std::vector<HeapEntry> walkAll(const Heap& heap, int& status) {
  std::vector<HeapEntry> entries;
  size_t cursor = 0;
  HeapEntry e;
  while ((status = heap.walk(cursor, e)) == kHeapEntry) entries.push_back(e);
  return entries;
}

TEST(Heap, AllocatesWithinItsCapacity) {
  Heap heap(1000);
  HeapBlock a = heap.allocate(600);
  ASSERT_TRUE(a);
  EXPECT_EQ(400u, heap.largestFree());
  errno = 0;
  EXPECT_FALSE(heap.allocate(401));
  EXPECT_EQ(ENOMEM, errno);
  // The refused request took nothing, so the 400 bytes left can still be had whole.
  HeapBlock b = heap.allocate(400);
  ASSERT_TRUE(b);
  EXPECT_EQ(0u, heap.largestFree());
  a.data()[599] = 'x';  // real memory behind each block
  b.data()[399] = 'y';
}

TEST(Heap, FreedBlocksMergeAndAreReusedFirstFit) {
  Heap heap(1000);
  HeapBlock a = heap.allocate(100);
  HeapBlock b = heap.allocate(200);
  HeapBlock c = heap.allocate(300);
  a.reset();
  b.reset();
  EXPECT_EQ(400u, heap.largestFree());  // the 300 merged bytes or the top
  HeapBlock d = heap.allocate(250);     // first fit: the merged front
  int status;
  auto entries = walkAll(heap, status);
  EXPECT_EQ(kHeapEnd, status);
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(0u, entries[0].offset);
  EXPECT_EQ(250u, entries[0].size);
  EXPECT_TRUE(entries[0].inUse);
  // The 300 free bytes at offset 0 were split: 250 for d, and 50 left free behind them.
  EXPECT_EQ(250u, entries[1].offset);
  EXPECT_EQ(50u, entries[1].size);
  EXPECT_FALSE(entries[1].inUse);
  EXPECT_EQ(300u, entries[2].offset);
  c.reset();
  EXPECT_EQ(750u, heap.largestFree());  // a free top block joins the rest
  // No free block has 700 bytes; the free top block, 350 bytes at offset 250, grows into the space
  // above it.
  HeapBlock e = heap.allocate(700);
  EXPECT_TRUE(e);
}

TEST(Heap, WalkOfAHeapThatNeverHeldABlockIsEmpty) {
  Heap heap(100);
  int status;
  EXPECT_TRUE(walkAll(heap, status).empty());
  EXPECT_EQ(kHeapEmpty, status);
  { HeapBlock a = heap.allocate(10); }
  // The freed block stays in the list, so the walk now ends with kHeapEnd.
  auto entries = walkAll(heap, status);
  EXPECT_EQ(kHeapEnd, status);
  ASSERT_EQ(1u, entries.size());
  EXPECT_FALSE(entries[0].inUse);
}

TEST(HeapBlock, MovingKeepsOneOwner) {
  Heap heap(100);
  HeapBlock a = heap.allocate(60);
  HeapBlock b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(40u, heap.largestFree());
  b = HeapBlock();
  EXPECT_EQ(100u, heap.largestFree());
}

}  // namespace
}  // namespace platform

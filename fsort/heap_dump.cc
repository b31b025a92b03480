/*
 * Prints the state of the two heaps when the sort cannot get its memory. heapDump steps through
 * the far heap with a cursor until the walk returns something other than a valid entry, and that
 * last status goes to heapWalkVerdict, which turns it into the closing line. The near heap
 * contributes just its largest free block.
 */
#include "fsort/heap_dump.h"

#include <cstdio>

#include "platform/heap.h"

namespace fsort {

std::string heapWalkVerdict(int status) {
  switch (status) {
    case platform::kHeapEmpty:
      return "OK - empty heap\n";
    case platform::kHeapEnd:
      return "OK - end of heap\n";
    case platform::kHeapBadPtr:
      return "ERROR - bad pointer to heap\n";
    case platform::kHeapBadBegin:
      return "Error - bad start of heap\n";
    case platform::kHeapBadNode:
      return "ERROR - bad node in heap\n";
    default: {
      // The longest text, with an 11-character number, takes 40 bytes including its terminator.
      char text[48];
      std::snprintf(text, sizeof text, "ERROR - Unknown error type %d\n",
                    status);
      return text;
    }
  }
}

void heapDump(SortState& state, const char* module, int16_t line) {
  platform::Console& c = state.console;
  c.outf("Heap dump from %s line %d\n", module, line);
  c.outf("Near heap %u\n", static_cast<unsigned>(state.nearHeap.largestFree()));
  size_t cursor = 0;
  platform::HeapEntry entry;
  int status;
  while ((status = state.farHeap.walk(cursor, entry)) == platform::kHeapEntry) {
    // The address is the block's offset as segment:offset, high and low 16
    // bits.
    c.outf("%6s block at %04X:%04X of size 0X%4.4X\n",
           entry.inUse ? "USED" : "FREE",
           static_cast<unsigned>(entry.offset >> 16 & 0xFFFF),
           static_cast<unsigned>(entry.offset & 0xFFFF),
           static_cast<unsigned>(entry.size));
  }
  c.out(heapWalkVerdict(status));
  // A caller may end the process next, as allocatePointers does.
  c.flush();
}

}  // namespace fsort

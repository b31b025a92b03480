#pragma once
// Asks for a large buffer to be backed by huge pages where the system offers
// them (Linux transparent huge pages in "madvise" mode): a buffer of 25 MB
// then costs about a dozen page faults instead of over 6,000. Call it before
// the buffer is first written; it changes no contents and may do nothing.

#include <cstddef>

namespace platform {

void preferHugePages(void* data, std::size_t size);

}  // namespace platform

namespace platform {

// A program that holds buffers of many MB in turn (the GEDCOM file and its
// tree, then the notes and the bytes of each output file) keeps freed memory
// in the heap for the buffers that follow, instead of glibc mapping every
// large buffer afresh and unmapping it when freed, so that the kernel need
// not map and zero new pages for each. The peak stays the same. Call it
// first in main; elsewhere than glibc it does nothing.
void keepFreedMemoryForReuse();

}  // namespace platform

#pragma once
// Asks for a large buffer to be backed by huge pages where the system offers
// them (Linux transparent huge pages in "madvise" mode): a buffer of 25 MB
// then costs about a dozen page faults instead of over 6,000. Call it before
// the buffer is first written; it changes no contents and may do nothing.

#include <cstddef>

namespace platform {

void preferHugePages(void* data, std::size_t size);

}  // namespace platform

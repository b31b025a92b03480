#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace chart {

// Remembers which record numbers a chain (of marriages or notes) has passed,
// so that a chain that comes back to an earlier record is stopped there
// instead of being followed for ever. Starting a new chain costs nothing: each
// chain has its own stamp.
class ChainGuard {
 public:
  ChainGuard() : stamps_(65536, 0) {}

  void startChain() {
    if (++current_ == 0) {  // the stamps wrapped: forget everything once
      std::fill(stamps_.begin(), stamps_.end(), 0);
      current_ = 1;
    }
  }

  // True when `record` was already passed in this chain; marks it otherwise.
  bool passed(uint16_t record) {
    if (stamps_[record] == current_) return true;
    stamps_[record] = current_;
    return false;
  }

 private:
  std::vector<uint32_t> stamps_;
  uint32_t current_ = 0;
};

}  // namespace chart

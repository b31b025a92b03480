#include "gedcom_index/read_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace gedcom_index {
namespace {

// The files guarded now: where each is mapped ([begin, end), 0 for a free
// slot), and whether a page of it could not be read. The signal handler
// reads them, so they are lock-free atomics.
struct Guarded {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> faulted{false};
};
constexpr int kSlots = 64;
Guarded guarded[kSlots];
struct sigaction before;  // what handled SIGBUS before the first guard

void onBusError(int signal, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Guarded& g : guarded) {
    const std::uintptr_t begin = g.begin.load(std::memory_order_acquire);
    if (begin == 0 || at < begin || at >= g.end.load()) continue;
    // A page of zeros in place of the one the file no longer has; the
    // read that faulted is made again and finds it.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    void* mapped =
        ::mmap(reinterpret_cast<void*>(at - at % page), page, PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (mapped != MAP_FAILED) {
      g.faulted.store(true);
      return;
    }
    break;
  }
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(signal, info, context);
  } else if (before.sa_handler != SIG_IGN && before.sa_handler != SIG_DFL) {
    before.sa_handler(signal);
  } else {
    // As without a guard: the fault, made again, ends the process.
    ::signal(SIGBUS, SIG_DFL);
  }
}

void installHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &before);
  });
}

}  // namespace

ReadGuard::ReadGuard(const MappedFile& file) {
  const std::string_view bytes = file.bytes();
  if (bytes.empty()) return;
  installHandler();
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  for (int k = 0; k < kSlots; ++k) {
    std::uintptr_t free = 0;
    if (guarded[k].begin.compare_exchange_strong(free, begin)) {
      guarded[k].faulted.store(false);
      guarded[k].end.store(begin + bytes.size());
      slot_ = k;
      return;
    }
  }
}

ReadGuard::~ReadGuard() {
  if (slot_ < 0) return;
  guarded[slot_].end.store(0);
  guarded[slot_].begin.store(0, std::memory_order_release);
}

bool ReadGuard::faulted() const {
  return slot_ >= 0 && guarded[slot_].faulted.load();
}

}  // namespace gedcom_index

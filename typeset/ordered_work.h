#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "typeset/typesetter.h"

// Work items made on several threads, each with one of `typesetters`, and
// handed on in their order on the calling thread as soon as each one and
// all before it are made. The threads keep at most `ahead` items beyond the
// last one handed on, so that a slow taker does not gather them all in
// memory. A failure on any thread ends the work and is thrown again on the
// calling thread. The typesetters outlive the work: their fonts must not go
// while another thread still draws with them.
namespace typeset {

template <typename Result>
void orderedWork(
    std::size_t count,
    const std::vector<std::unique_ptr<Typesetter>>& typesetters,
    const std::function<Result(const Typesetter&, std::size_t)>& make,
    const std::function<void(std::size_t, Result&)>& take,
    std::size_t ahead = 256) {
  std::vector<Result> made(count);
  std::vector<char> ready(count, 0);
  std::mutex lock;
  std::condition_variable changed;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> quit{false};
  std::exception_ptr failure;
  std::size_t taken = 0;  // items handed on
  auto work = [&](const Typesetter& typesetter) {
    try {
      for (std::size_t i; !quit && (i = next++) < count;) {
        {
          std::unique_lock<std::mutex> hold(lock);
          changed.wait(hold, [&] { return quit || i < taken + ahead; });
        }
        if (quit) break;
        Result result = make(typesetter, i);
        const std::lock_guard<std::mutex> hold(lock);
        made[i] = std::move(result);
        ready[i] = 1;
        changed.notify_all();
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(lock);
      if (!failure) failure = std::current_exception();
      quit = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (const auto& own : typesetters) {
    workers.emplace_back(work, std::cref(*own));
  }
  auto stop = [&] {
    {
      const std::lock_guard<std::mutex> hold(lock);
      quit = true;
      changed.notify_all();
    }
    for (std::thread& worker : workers) worker.join();
  };
  try {
    for (std::size_t i = 0; i < count; ++i) {
      Result result;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return ready[i] || failure; });
        if (failure) break;
        result = std::move(made[i]);
        taken = i + 1;
        changed.notify_all();
      }
      take(i, result);
    }
  } catch (...) {
    stop();
    throw;
  }
  stop();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace typeset

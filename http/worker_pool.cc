/*
 * Runs queued jobs on a fixed set of threads. One mutex guards the queue, the idle count and the
 * stop flag; ready_ wakes workers and roomy_ wakes whoever waits in add.
 */
#include "http/worker_pool.h"

namespace http {

WorkerPool::WorkerPool(int workers, int waiting)
    : waiting_(static_cast<std::size_t>(waiting)) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

void WorkerPool::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  roomy_.notify_all();
  for (std::thread& t : threads_) t.join();
  // The destructor calls finish again, which then finds nothing to join.
  threads_.clear();
}

void WorkerPool::add(std::function<void()> job) {
  std::unique_lock<std::mutex> lock(mutex_);
  roomy_.wait(lock, [this] { return jobs_.size() < waiting_ || stopping_; });
  jobs_.push_back(std::move(job));
  ready_.notify_one();
}

bool WorkerPool::crowded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size() > idle_;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      ready_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      --idle_;
      // An empty queue here means stopping; jobs still queued are run first.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    roomy_.notify_one();
    job();
  }
}

}  // namespace http

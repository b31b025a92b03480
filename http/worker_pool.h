#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Workers that take jobs from a bounded queue: when it is full, the one who
// adds waits, so that further clients wait in the system's listen queue.
namespace http {

class WorkerPool {
 public:
  WorkerPool(int workers, int waiting);
  ~WorkerPool() { finish(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void add(std::function<void()> job);
  // Ends the workers once the jobs queued are done.
  void finish();
  // Jobs wait, and no worker is free to take them.
  bool crowded();

 private:
  void work();

  const std::size_t waiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable roomy_;
  std::deque<std::function<void()>> jobs_;
  std::size_t idle_ = 0;  // workers waiting for a job
  bool stopping_ = false;
  std::vector<std::thread> threads_;  // last: started when the rest is made
};

}  // namespace http

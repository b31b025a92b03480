#pragma once

#include <condition_variable>
#include <mutex>
#include <shared_mutex>

#include "platform/thread_annotations.h"

// The standard mutexes with the marks of clang's thread-safety analysis, and
// their scoped locks, so that a member marked GUARDED_BY(mutex_) is checked
// at every use. A condition is waited for through the lock that holds the
// mutex (`lock.wait(condition)`), so that the analysis sees the mutex held
// before and after the wait.
namespace platform {

class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

 private:
  friend class MutexLock;
  std::mutex mutex_;
};

// Holds a Mutex from its making to its end.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) {
    mutex_.lock();
  }
  ~MutexLock() RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // Lets go of the mutex until `condition` is notified; holds it again
  // before it returns.
  void wait(std::condition_variable& condition) {
    std::unique_lock<std::mutex> held(mutex_.mutex_, std::adopt_lock);
    condition.wait(held);
    held.release();
  }

 private:
  Mutex& mutex_;
};

// A mutex held by many readers together or by one writer.
class CAPABILITY("mutex") SharedMutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }
  void lock_shared() ACQUIRE_SHARED() { mutex_.lock_shared(); }
  void unlock_shared() RELEASE_SHARED() { mutex_.unlock_shared(); }

 private:
  std::shared_mutex mutex_;
};

// Holds a SharedMutex alone, from its making to its end.
class SCOPED_CAPABILITY WriterLock {
 public:
  explicit WriterLock(SharedMutex& mutex) ACQUIRE(mutex) : mutex_(mutex) {
    mutex_.lock();
  }
  ~WriterLock() RELEASE() { mutex_.unlock(); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  SharedMutex& mutex_;
};

// Holds a SharedMutex together with other readers, from its making to its
// end.
class SCOPED_CAPABILITY ReaderLock {
 public:
  explicit ReaderLock(SharedMutex& mutex) ACQUIRE_SHARED(mutex)
      : mutex_(mutex) {
    mutex_.lock_shared();
  }
  ~ReaderLock() RELEASE() { mutex_.unlock_shared(); }
  ReaderLock(const ReaderLock&) = delete;
  ReaderLock& operator=(const ReaderLock&) = delete;

  // Lets go of the mutex until `condition` is notified; holds it again
  // before it returns.
  void wait(std::condition_variable_any& condition) {
    std::shared_lock<SharedMutex> held(mutex_, std::adopt_lock);
    condition.wait(held);
    held.release();
  }

 private:
  SharedMutex& mutex_;
};

}  // namespace platform

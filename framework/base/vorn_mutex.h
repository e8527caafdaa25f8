#pragma once
// The framework's mutex: a plain POSIX mutex (not recursive, no error
// checking). It is usable from the start of the process, even by code that
// runs during static initialisation, and a global one is destroyed at exit.
// Owners of mutexes inside objects build and destroy them with the object.
// Any thread may lock and unlock it.

#include <pthread.h>

class vorn_mutex {
public:
  constexpr vorn_mutex() = default;
  ~vorn_mutex() { pthread_mutex_destroy(&mutex_); }
  vorn_mutex(const vorn_mutex&) = delete;
  vorn_mutex& operator=(const vorn_mutex&) = delete;

  void lock() { pthread_mutex_lock(&mutex_); }
  void unlock() { pthread_mutex_unlock(&mutex_); }
  pthread_mutex_t* native() { return &mutex_; }

private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

// Holds a vorn_mutex for the life of the object.
class vorn_mutex_guard {
public:
  explicit vorn_mutex_guard(vorn_mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~vorn_mutex_guard() { mutex_.unlock(); }
  vorn_mutex_guard(const vorn_mutex_guard&) = delete;
  vorn_mutex_guard& operator=(const vorn_mutex_guard&) = delete;

private:
  vorn_mutex& mutex_;
};

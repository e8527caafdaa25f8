#pragma once
// A lock built from atomics alone that the thread holding it may take again.
// It serves state that a signal handler may need: a handler that interrupts
// the holder re-enters instead of waiting for ever, and a handler on another
// thread only waits for the holder's short critical section to end.
// Any thread may use it; hold it only for short, non-blocking work.

#include <atomic>

#include <sched.h>

class vorn_reentrant_spin_lock {
public:
  void lock()
  {
    const void* me = this_thread_tag();
    if (owner_.load() == me) {
      ++extra_depth_;
      return;
    }
    const void* expected = nullptr;
    while (!owner_.compare_exchange_weak(expected, me)) {
      expected = nullptr;
      sched_yield();
    }
  }

  void unlock()
  {
    if (extra_depth_ > 0)
      --extra_depth_;
    else
      owner_.store(nullptr);
  }

private:
  static const void* this_thread_tag()
  {
    static thread_local char tag;
    return &tag;
  }

  std::atomic<const void*> owner_{nullptr};
  // Holds beyond the first. Only the owner touches it; a signal handler that
  // interrupts the owner adds and removes its own holds completely before the
  // owner goes on, so no step of the owner is ever undone.
  int extra_depth_ = 0;
};

class vorn_reentrant_spin_guard {
public:
  explicit vorn_reentrant_spin_guard(vorn_reentrant_spin_lock& lock) : lock_(lock) { lock_.lock(); }
  ~vorn_reentrant_spin_guard() { lock_.unlock(); }
  vorn_reentrant_spin_guard(const vorn_reentrant_spin_guard&) = delete;
  vorn_reentrant_spin_guard& operator=(const vorn_reentrant_spin_guard&) = delete;

private:
  vorn_reentrant_spin_lock& lock_;
};

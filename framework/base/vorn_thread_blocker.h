#pragma once
// A counting semaphore: unblock() adds one, block() waits until it can take
// one. Safe between any threads; the counter is touched only under the mutex.

#include <pthread.h>

class vorn_thread_blocker {
public:
  vorn_thread_blocker();
  ~vorn_thread_blocker();
  vorn_thread_blocker(const vorn_thread_blocker&) = delete;
  vorn_thread_blocker& operator=(const vorn_thread_blocker&) = delete;

  void unblock();
  void block();

private:
  pthread_mutex_t mutex_;
  pthread_cond_t condition_;
  int counter_;
};

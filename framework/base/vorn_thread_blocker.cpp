/*
 * A counting semaphore built from a mutex, a condition variable and a counter. Each unblock adds
 * one and wakes a waiter; each block waits for a positive count and takes one.
 */
#include "vorn_thread_blocker.h"

#include "vorn_log.h"

vorn_thread_blocker::vorn_thread_blocker() : counter_(0)
{
  pthread_mutex_init(&mutex_, nullptr);
  pthread_cond_init(&condition_, nullptr);
}

vorn_thread_blocker::~vorn_thread_blocker()
{
  if (counter_ != 0) {
    // Someone may still be about to block on it: leave both in place.
    log_string("Error in ~vorn_thread_blocker(), unblock counter was nonzero on destruct?",
               VORN_LOG_ERROR, VORN_FAC_THREAD);
    return;
  }
  pthread_mutex_destroy(&mutex_);
  pthread_cond_destroy(&condition_);
}

void vorn_thread_blocker::unblock()
{
  pthread_mutex_lock(&mutex_);
  pthread_cond_signal(&condition_);
  ++counter_;
  pthread_mutex_unlock(&mutex_);
}

void vorn_thread_blocker::block()
{
  pthread_mutex_lock(&mutex_);
  // The loop checks again after waking, because a wait may return spuriously or after another
  // blocker has taken the unit.
  while (counter_ < 1)
    pthread_cond_wait(&condition_, &mutex_);
  --counter_;
  pthread_mutex_unlock(&mutex_);
}

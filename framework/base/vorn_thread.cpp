/*
 * Starts detached POSIX threads. The function and its argument travel in a heap-held holder, and
 * the trampoline deletes that holder after the function returns, so the creator neither joins nor
 * frees anything.
 */
#include "vorn_thread.h"

#include "vorn_log.h"

#include <pthread.h>
#include <time.h>

namespace {

// Made by the creating thread, owned and deleted by the new thread.
struct thread_start_holder {
  vorn_thread_function function;
  void* argument;
};

}  // namespace

void* vorn_thread_trampoline(void* holder)
{
  thread_start_holder* start = static_cast<thread_start_holder*>(holder);
  start->function(start->argument);
  delete start;
  return nullptr;
}

int vorn_thread_create(const char* name, vorn_thread_function function, void* argument)
{
  (void)name;
  thread_start_holder* start = new thread_start_holder{function, argument};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int result = pthread_create(&thread, &attributes, vorn_thread_trampoline, start);
  pthread_attr_destroy(&attributes);
  // When creation fails, no thread will ever see the holder, so it is freed here instead.
  if (result != 0) {
    delete start;
    log_string("Error in vorn_thread_create(), thread create failed?", VORN_LOG_CRITICAL,
               VORN_FAC_THREAD);
    return 0;
  }
  return 1;
}

void vorn_sleep_ms(int ms)
{
  if (ms < 0)
    return;
  struct timespec duration;
  duration.tv_sec = ms / 1000;
  // The remainder becomes nanoseconds: 1500 ms gives 1 s and 500000000 ns.
  duration.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  nanosleep(&duration, nullptr);
}

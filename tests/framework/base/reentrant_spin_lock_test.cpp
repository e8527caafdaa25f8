#include "vorn_reentrant_spin_lock.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <thread>

namespace {

vorn_reentrant_spin_lock lock_under_test;
std::atomic<int> handler_ran{0};

void locking_handler(int)
{
  vorn_reentrant_spin_guard guard(lock_under_test);
  handler_ran = 1;
}

// A signal handler that interrupts the holder takes the lock again instead of
// waiting for ever, and leaves it held by the interrupted code.
TEST(ReentrantSpinLock, HandlerOnTheHoldingThreadReentersAndOthersWait)
{
  struct sigaction action = {}, old = {};
  action.sa_handler = locking_handler;
  sigaction(SIGUSR1, &action, &old);

  lock_under_test.lock();
  raise(SIGUSR1);
  EXPECT_EQ(1, handler_ran.load());

  std::atomic<bool> other_got_it{false};
  std::thread other([&] {
    vorn_reentrant_spin_guard guard(lock_under_test);
    other_got_it = true;
  });
  EXPECT_FALSE(other_got_it);  // still held by this thread after the handler
  lock_under_test.unlock();
  other.join();
  EXPECT_TRUE(other_got_it);
  sigaction(SIGUSR1, &old, nullptr);
}

TEST(ReentrantSpinLock, KeepsCountsAcrossThreads)
{
  vorn_reentrant_spin_lock lock;
  long counter = 0;
  std::thread threads[4];
  for (auto& t : threads)
    t = std::thread([&] {
      for (int i = 0; i < 20000; ++i) {
        vorn_reentrant_spin_guard outer(lock);
        vorn_reentrant_spin_guard inner(lock);
        ++counter;
      }
    });
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(80000, counter);
}

}  // namespace

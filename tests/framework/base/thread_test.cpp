/*
 * Tests the thread helpers: vorn_thread_create runs a function on another thread, vorn_sleep_ms
 * waits, vorn_thread_blocker counts unblocks so each block uses one or waits, and vorn_mutex with
 * vorn_mutex_guard serialises a shared counter.
 */
#include "vorn_mutex.h"
#include "vorn_thread.h"
#include "vorn_thread_blocker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// may_finish holds the worker until the test has looked at done; finished lets the test wait for
// the worker to end.
struct started_work {
  vorn_thread_blocker may_finish;
  vorn_thread_blocker finished;
  std::atomic<bool> done{false};
  std::thread::id ran_on;
  void* seen_argument = nullptr;
};

void run_work(void* argument)
{
  started_work* work = static_cast<started_work*>(argument);
  work->ran_on = std::this_thread::get_id();
  work->seen_argument = argument;
  work->may_finish.block();
  work->done = true;
  work->finished.unblock();
}

TEST(Thread, StartedFunctionGetsItsArgumentOnAnotherThreadAndCallReturnsFirst)
{
  started_work work;
  // vorn_thread_create returns 1 once the thread is started, before the function has finished.
  ASSERT_EQ(1, vorn_thread_create("test worker", run_work, &work));
  EXPECT_FALSE(work.done);  // it is still waiting for may_finish
  work.may_finish.unblock();
  work.finished.block();
  EXPECT_TRUE(work.done);
  EXPECT_EQ(&work, work.seen_argument);
  EXPECT_NE(std::this_thread::get_id(), work.ran_on);
}

TEST(Thread, SleepLastsAtLeastItsTimeAndNegativeReturnsAtOnce)
{
  auto start = std::chrono::steady_clock::now();
  vorn_sleep_ms(150);
  auto slept = std::chrono::steady_clock::now() - start;
  EXPECT_GE(slept, std::chrono::milliseconds(150));
  start = std::chrono::steady_clock::now();
  vorn_sleep_ms(0);
  vorn_sleep_ms(-5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(ThreadBlocker, CountsUnblocksAndWaitsWhenNoneAreLeft)
{
  vorn_thread_blocker blocker;
  blocker.unblock();
  blocker.unblock();
  // The two unblocks made earlier let these two blocks pass without waiting.
  blocker.block();
  blocker.block();
  std::atomic<bool> passed{false};
  std::thread waiter([&] {
    blocker.block();
    passed = true;
  });
  EXPECT_FALSE(passed);
  blocker.unblock();
  waiter.join();
  EXPECT_TRUE(passed);
}

vorn_mutex global_counter_mutex;
long global_counter = 0;

TEST(Mutex, GlobalMutexSerialisesIncrements)
{
  global_counter = 0;  // a repeated run starts from the last run's total
  std::thread threads[4];
  for (auto& t : threads)
    t = std::thread([] {
      for (int i = 0; i < 20000; ++i) {
        vorn_mutex_guard guard(global_counter_mutex);
        ++global_counter;
      }
    });
  for (auto& t : threads)
    t.join();
  // Four threads of 20000 increments each; any lost update would leave fewer than 80000.
  EXPECT_EQ(80000, global_counter);
}

}  // namespace

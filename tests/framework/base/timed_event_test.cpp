/*
 * Tests vorn_timed_event_queue, which takes heap events with a delay in milliseconds, owns them,
 * and on run_due calls and deletes those whose time has come. The fixture gives each test a fresh
 * queue reading fake_clock, so only the test moves time, and every event function records a string
 * in fired to show which ran and in what order.
 */
#include "vorn_timed_event_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The queue's clock in these tests: microseconds that only the test moves.
int64_t fake_now = 0;
int64_t fake_clock() { return fake_now; }

std::vector<std::string> fired;

void record_int(int n) { fired.push_back("i" + std::to_string(n)); }
void record_pointer(void* p) { fired.push_back("v" + std::string(static_cast<const char*>(p))); }
void record_text(const char* t) { fired.push_back(std::string("c") + (t ? t : "(null)")); }
void record_texts(const char* a, const char* b)
{
  fired.push_back(std::string("cc") + (a ? a : "(null)") + "," + (b ? b : "(null)"));
}
void record_nothing() { fired.push_back("null"); }

class TimedEvents : public ::testing::Test {
protected:
  void SetUp() override
  {
    fake_now = 1000000000;
    fired.clear();
  }
  vorn_timed_event_queue queue{fake_clock};
};

TEST_F(TimedEvents, EachKindCallsItsFunctionWithItsArguments)
{
  char pointed[] = "pointer";
  std::string text = "copied";
  queue.schedule(new vorn_event_c1_c2(record_texts, "one", nullptr), 0);
  queue.schedule(new vorn_event_c1(record_text, text.c_str()), 0);
  queue.schedule(new vorn_event_v1(record_pointer, pointed), 0);
  queue.schedule(new vorn_event_i1(record_int, -5), 0);
  queue.schedule(new vorn_event_null(record_nothing), 0);
  // The event made from text fires as "ccopied", so vorn_event_c1 kept its own copy of the string.
  text = "changed after scheduling";
  queue.run_due();
  // Handed in together and due together: newest first.
  EXPECT_EQ((std::vector<std::string>{"null", "i-5", "vpointer", "ccopied", "ccone,(null)"}), fired);
  fired.clear();
  // Events that fired are gone from the queue.
  queue.run_due();
  EXPECT_TRUE(fired.empty());
}

TEST_F(TimedEvents, DelaysAreCountedInMilliseconds)
{
  queue.schedule(new vorn_event_i1(record_int, 1000), 1000);
  queue.schedule(new vorn_event_i1(record_int, 0), 0);
  queue.run_due();
  EXPECT_EQ((std::vector<std::string>{"i0"}), fired);
  // A 1000 ms delay is 1,000,000 microseconds: at 999,999 it is not due, one more makes it due.
  fake_now += 999999;
  queue.run_due();
  EXPECT_EQ(1u, fired.size());
  fake_now += 1;
  queue.run_due();
  EXPECT_EQ((std::vector<std::string>{"i0", "i1000"}), fired);
}

TEST_F(TimedEvents, EventsFireInTimeOrderAsTheClockMoves)
{
  for (int delay : {30, 10, 50, 20, 40})
    queue.schedule(new vorn_event_i1(record_int, delay), delay);
  // Twelve 5 ms steps reach 60 ms; events scheduled out of order fire by their delay.
  for (int step = 0; step < 12; ++step) {
    fake_now += 5000;
    queue.run_due();
  }
  EXPECT_EQ((std::vector<std::string>{"i10", "i20", "i30", "i40", "i50"}), fired);
}

// The event functions take only an int, so the queue they schedule into is reached through this
// global.
vorn_timed_event_queue* running_queue = nullptr;

void schedule_another(int n)
{
  fired.push_back("i" + std::to_string(n));
  if (n < 3)
    running_queue->schedule(new vorn_event_i1(schedule_another, n + 1), 0);
}

TEST_F(TimedEvents, EventScheduledByAFiredEventRunsAtTheNextCall)
{
  running_queue = &queue;
  queue.schedule(new vorn_event_i1(schedule_another, 1), 0);
  // An event scheduled while run_due is firing waits for the next call; the fourth call shows
  // nothing follows i3.
  queue.run_due();
  EXPECT_EQ((std::vector<std::string>{"i1"}), fired);
  queue.run_due();
  EXPECT_EQ((std::vector<std::string>{"i1", "i2"}), fired);
  queue.run_due();
  queue.run_due();
  EXPECT_EQ((std::vector<std::string>{"i1", "i2", "i3"}), fired);
}

// Counts its deletions, so the tests see that fired and left-over events
// are freed.
std::atomic<int> deleted{0};

class counted_event : public vorn_event_c1_c2 {
public:
  counted_event() : vorn_event_c1_c2(record_texts, "a", "b") {}
  ~counted_event() override { ++deleted; }
};

TEST_F(TimedEvents, EventsAreDeletedAfterFiringAndAtDestroy)
{
  deleted = 0;
  queue.schedule(new counted_event, 0);
  queue.schedule(new counted_event, 5000);
  queue.run_due();
  EXPECT_EQ(1, deleted.load());
  queue.schedule(new counted_event, 5000);  // still pending
  // destroy deletes both pending events, and the later run_due fires nothing.
  queue.destroy();
  EXPECT_EQ(3, deleted.load());
  queue.run_due();
  EXPECT_EQ(1u, fired.size());
}

std::atomic<int> fired_from_threads{0};
void count_fire(int) { ++fired_from_threads; }

TEST_F(TimedEvents, ThreadsScheduleWhileTheMainThreadRuns)
{
  fired_from_threads = 0;
  const int per_thread = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([this] {
      for (int i = 0; i < per_thread; ++i)
        queue.schedule(new vorn_event_i1(count_fire, i), 0);
    });
  // The main thread keeps running the queue while the others hand in.
  while (fired_from_threads.load() < 3 * per_thread) {
    // Three threads schedule 6000 events in all while this thread fires them; the final count
    // shows none is lost or fired twice.
    queue.run_due();
    std::this_thread::yield();
  }
  for (std::thread& t : threads)
    t.join();
  queue.run_due();
  EXPECT_EQ(3 * per_thread, fired_from_threads.load());
}

TEST(GlobalTimedEvents, RunsOnTheWallClock)
{
  fired.clear();
  vorn_global_timed_event_queue.schedule(new vorn_event_i1(record_int, 7), 0);
  // An hour's delay is not due, and destroy deletes it so it cannot fire in a later test.
  vorn_global_timed_event_queue.schedule(new vorn_event_i1(record_int, 8), 3600 * 1000);
  vorn_global_timed_event_queue.run_due();
  EXPECT_EQ((std::vector<std::string>{"i7"}), fired);
  vorn_global_timed_event_queue.destroy();
}

}  // namespace

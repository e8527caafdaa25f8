#pragma once
// Calls handed from any thread to the main loop's thread, each run once when
// its delay has passed. schedule() may be called from any thread, also from
// a function that is being fired; run_due() only from the main loop's thread
// (the server loop's iteration, the client's 20 ms tick), never from a fired
// function. The queue owns every event handed to it.
//
// Lock order: the run mutex, then the pending mutex. schedule() takes only
// the pending mutex, so a fired function may schedule more events.

#include <cstdint>

#include "vorn_event.h"
#include "vorn_mutex.h"

class vorn_timed_event_queue {
public:
  using clock_function = int64_t (*)();

  // The wall clock by default; a test may give its own clock.
  constexpr explicit vorn_timed_event_queue(clock_function clock = nullptr) : clock(clock) {}
  ~vorn_timed_event_queue() { destroy(); }
  vorn_timed_event_queue(const vorn_timed_event_queue&) = delete;
  vorn_timed_event_queue& operator=(const vorn_timed_event_queue&) = delete;

  // Runs the event once delay_ms milliseconds have passed (at the first
  // run_due after that). Takes ownership of the event.
  void schedule(vorn_event_base* event, int delay_ms);
  // Fires and deletes every event that is due; how many fired.
  int run_due();
  // Deletes every event still queued.
  void destroy();

private:
  int64_t now() const;

  clock_function clock;
  vorn_event_base* main_head = nullptr;
  vorn_mutex run_mutex;
  vorn_event_base* pending_head = nullptr;
  vorn_event_base* pending_tail = nullptr;
  vorn_mutex pending_mutex;
};

// The one queue of the process, run by the main loop.
extern vorn_timed_event_queue vorn_global_timed_event_queue;

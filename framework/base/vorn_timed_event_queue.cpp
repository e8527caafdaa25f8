#include "vorn_timed_event_queue.h"

#include "vorn_clock.h"

// Its constructor is constexpr, so it is initialised before any code runs
// and code that runs before main may schedule already.
vorn_timed_event_queue vorn_global_timed_event_queue;

namespace {

void delete_list(vorn_event_base* event)
{
  while (event) {
    vorn_event_base* next = event->next;
    delete event;
    event = next;
  }
}

}  // namespace

int64_t vorn_timed_event_queue::now() const { return clock ? clock() : vorn_gettimeofday_useconds(); }

void vorn_timed_event_queue::schedule(vorn_event_base* event, int delay_ms)
{
  if (!event)
    return;
  event->due_time = now() + static_cast<int64_t>(delay_ms) * 1000;
  vorn_mutex_guard hold(pending_mutex);
  event->next = pending_head;
  pending_head = event;
  if (!pending_tail)
    pending_tail = event;
}

int vorn_timed_event_queue::run_due()
{
  int fired = 0;
  int64_t time_now = now();
  vorn_mutex_guard hold_run(run_mutex);
  {
    vorn_mutex_guard hold_pending(pending_mutex);
    if (pending_head) {
      pending_tail->next = main_head;
      main_head = pending_head;
      pending_head = nullptr;
      pending_tail = nullptr;
    }
  }
  vorn_event_base** link = &main_head;
  while (*link) {
    vorn_event_base* event = *link;
    if (event->due_time < 1 || event->due_time <= time_now) {
      *link = event->next;
      event->fire();
      delete event;
      ++fired;
    } else {
      link = &event->next;
    }
  }
  return fired;
}

void vorn_timed_event_queue::destroy()
{
  vorn_mutex_guard hold_run(run_mutex);
  delete_list(main_head);
  main_head = nullptr;
  // Events handed in since the last run are the queue's too.
  vorn_mutex_guard hold_pending(pending_mutex);
  delete_list(pending_head);
  pending_head = nullptr;
  pending_tail = nullptr;
}

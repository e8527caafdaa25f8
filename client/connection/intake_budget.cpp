/*
 * Measures one input pass against three fixed bounds: decoded bytes, dispatched tags and clock
 * time. renew starts a pass, and the parser then reports each run and tag through spend_bytes,
 * spend_tag and check_time, which tell it when to stop. A pass that reaches any bound is counted
 * once in the kept record. Each bound is logged at most once per connection, until new_connection
 * clears those flags.
 */
#include "intake_budget.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_monotonic_clock.h"

intake_budget::intake_budget(clock_fn clock) { use_clock(clock); }

void intake_budget::use_clock(clock_fn clock)
{
  // A null clock falls back to the monotonic clock. renew then restarts the pass, so that started_
  // is read from the clock now in use.
  clock_ = clock ? clock : vorn_monotonic_us;
  renew();
}

void intake_budget::renew()
{
  started_ = clock_();
  bytes_ = 0;
  tags_ = 0;
  time_up_ = false;
  counted_at_bound_ = false;
}

int intake_budget::byte_allowance() const
{
  if (exhausted())
    return 0;
  // This is never negative, because exhausted is true once bytes_ reaches the bound; for example,
  // 200 000 bytes spent leaves 62 144.
  return INTAKE_BYTES_PER_PASS - bytes_;
}

void intake_budget::spend_bytes(int bytes)
{
  if (bytes <= 0)
    return;
  bytes_ += bytes;
  if (bytes_ > record_.most_bytes)
    record_.most_bytes = bytes_;
  if (bytes_ >= INTAKE_BYTES_PER_PASS)
    note_bound(bytes_said_, "handed on", INTAKE_BYTES_PER_PASS, "bytes");
}

bool intake_budget::spend_tag()
{
  ++tags_;
  if (tags_ > record_.most_tags)
    record_.most_tags = tags_;
  if (tags_ >= INTAKE_TAGS_PER_PASS)
    note_bound(tags_said_, "dispatched", INTAKE_TAGS_PER_PASS, "tags");
  return check_time();
}

bool intake_budget::check_time()
{
  // time_up_ latches, so once a pass has overrun, the clock is no longer read here.
  if (!time_up_ && clock_() - started_ >= INTAKE_MICROSECONDS_PER_PASS) {
    time_up_ = true;
    note_bound(time_said_, "used", static_cast<int>(INTAKE_MICROSECONDS_PER_PASS / 1000), "ms");
  }
  return exhausted();
}

bool intake_budget::exhausted() const
{
  return time_up_ || bytes_ >= INTAKE_BYTES_PER_PASS || tags_ >= INTAKE_TAGS_PER_PASS;
}

void intake_budget::new_connection()
{
  bytes_said_.reset();
  tags_said_.reset();
  time_said_.reset();
}

void intake_budget::note_bound(vorn_log_once& said, const char* action, int bound, const char* unit)
{
  // A pass that reaches two bounds is still counted only once.
  if (!counted_at_bound_) {
    counted_at_bound_ = true;
    ++record_.passes_at_bound;
  }
  if (!said.first_time() || vorn_debug_level < 1)
    return;
  vorn_client_debug_printf("Received text held back: a pass %s its bound of %d %s; the rest follows in the next "
                           "passes (said once per connection).\n",
                           action, bound, unit);
}

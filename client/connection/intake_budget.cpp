#include "intake_budget.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_monotonic_clock.h"

namespace {

enum { BOUND_BYTES = 1, BOUND_TAGS = 2, BOUND_TIME = 4 };

}  // namespace

intake_budget::intake_budget(clock_fn clock) { use_clock(clock); }

void intake_budget::use_clock(clock_fn clock)
{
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
    note_bound(BOUND_BYTES);
}

bool intake_budget::spend_tag()
{
  ++tags_;
  if (tags_ > record_.most_tags)
    record_.most_tags = tags_;
  if (tags_ >= INTAKE_TAGS_PER_PASS)
    note_bound(BOUND_TAGS);
  return check_time();
}

bool intake_budget::check_time()
{
  if (!time_up_ && clock_() - started_ >= INTAKE_MICROSECONDS_PER_PASS) {
    time_up_ = true;
    note_bound(BOUND_TIME);
  }
  return exhausted();
}

bool intake_budget::exhausted() const
{
  return time_up_ || bytes_ >= INTAKE_BYTES_PER_PASS || tags_ >= INTAKE_TAGS_PER_PASS;
}

void intake_budget::new_connection() { reported_ = 0; }

void intake_budget::note_bound(int which)
{
  if (!counted_at_bound_) {
    counted_at_bound_ = true;
    ++record_.passes_at_bound;
  }
  if (reported_ & which)
    return;
  reported_ |= which;
  if (vorn_debug_level < 1)
    return;
  switch (which) {
  case BOUND_BYTES:
    vorn_client_debug_printf("Received text held back: a pass handed on its bound of %d bytes; the rest follows in "
                             "the next passes (said once per connection).\n",
                             static_cast<int>(INTAKE_BYTES_PER_PASS));
    break;
  case BOUND_TAGS:
    vorn_client_debug_printf("Received text held back: a pass dispatched its bound of %d tags; the rest follows in "
                             "the next passes (said once per connection).\n",
                             static_cast<int>(INTAKE_TAGS_PER_PASS));
    break;
  default:
    vorn_client_debug_printf("Received text held back: a pass used its bound of %d ms; the rest follows in the next "
                             "passes (said once per connection).\n",
                             static_cast<int>(INTAKE_MICROSECONDS_PER_PASS / 1000));
    break;
  }
}

/*
 * Measures the gap between successive loop_stats_update calls from the server clock in
 * microseconds and feeds it to two independent stat sets, one per reader; each take empties only
 * its own set. loop_stats_reset must run before the first update, or the first gap is measured
 * from zero.
 */
#include "vorn_loop_stats.h"

#include "vorn_server_clock.h"
#include "vorn_server_main_hooks.h"

#include <cstdint>

namespace {

// A minimum no real gap exceeds, so the first added gap replaces it.
const double empty_minimum = 1e15;

struct loop_stat_set {
  int count = 0;
  double minimum = empty_minimum;
  double maximum = 0;
  double sum = 0;
  double over = 0;

  void clear() { *this = loop_stat_set(); }

  void add(double gap, double threshold)
  {
    if (gap < minimum)
      minimum = gap;
    if (gap > maximum)
      maximum = gap;
    sum += gap;
    ++count;
    // Only the excess counts: a 1.3 s gap against a 1.0 limit adds 0.3 to over.
    if (gap > threshold)
      over += gap - threshold;
  }

  int take(double* min_out, double* max_out, double* average_out, double* over_out)
  {
    int taken = count;
    if (min_out)
      *min_out = minimum < maximum ? minimum : maximum;
    if (max_out)
      *max_out = maximum;
    if (average_out)
      *average_out = count ? sum / count : 0;
    if (over_out)
      *over_out = over;
    clear();
    return taken;
  }
};

// Kept in whole microseconds: a double of seconds since the epoch would
// lose the gap's last digits.
int64_t previous_useconds = 0;
double stall_limit = 1.0;
double overtime_limit = 1.0;
loop_stat_set set_a;
loop_stat_set set_b;


}  // namespace

void loop_stats_reset()
{
  set_a.clear();
  set_b.clear();
  previous_useconds = vorn_server_clock_useconds;
}

void loop_stats_update()
{
  int64_t now = vorn_server_clock_useconds;
  double gap = static_cast<double>(now - previous_useconds) / 1000000.0;
  if (gap > stall_limit || gap < -stall_limit)
    client_stall_report(gap);
  set_a.add(gap, overtime_limit);
  set_b.add(gap, overtime_limit);
  previous_useconds = now;
}

void set_loop_stall_limit(double seconds) { stall_limit = seconds; }
void set_loop_overtime_limit(double seconds) { overtime_limit = seconds; }

int get_and_reset_loop_stats(double* minimum, double* maximum, double* average, double* over)
{
  return set_a.take(minimum, maximum, average, over);
}

int get_and_reset_loop_stats2(double* minimum, double* maximum, double* average, double* over)
{
  return set_b.take(minimum, maximum, average, over);
}

#include "vorn_whole_wait.h"

#include "vorn_monotonic_clock.h"
#include "vorn_thread.h"

vorn_wait_clock vorn_system_wait_clock() { return {vorn_monotonic_ms, vorn_sleep_ms}; }

void vorn_wait_whole_ms(int64_t ms, const vorn_wait_clock& clock)
{
  int64_t passed = 0;
  int64_t last = clock.now_ms();
  while (passed < ms) {
    const int64_t left = ms - passed;
    // left never exceeds ms, which a caller gives as an int's worth at most
    // in practice; the cap keeps the conversion safe whatever it gives.
    clock.sleep_ms(left > 0x7fffffff ? 0x7fffffff : static_cast<int>(left));
    const int64_t now = clock.now_ms();
    if (now > last)
      passed += now - last;
    last = now;
  }
}

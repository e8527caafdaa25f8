/*
 * Stacks enabled buttons 33 pixels apart, 16 lower at each run's start: from top 0, enabled,
 * enabled, disabled, enabled give 16, 49, -1, 98.
 */
#include "hint_column.h"

std::array<int, HINT_BUTTONS> arrange_hint_column(const std::array<bool, HINT_BUTTONS>& enabled, int top)
{
  std::array<int, HINT_BUTTONS> ys;
  int at = top;
  bool previous_placed = false;
  for (int i = 0; i < HINT_BUTTONS; ++i) {
    if (!enabled[i]) {
      ys[i] = -1;
      previous_placed = false;
      continue;
    }
    if (!previous_placed)
      at += 16;
    ys[i] = at;
    at += 33;
    previous_placed = true;
  }
  return ys;
}

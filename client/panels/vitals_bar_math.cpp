#include "vitals_bar_math.h"

#include <algorithm>
#include <cstdint>

namespace {

int clamp_to_width(int64_t length, int width)
{
  if (length < 0)
    return 0;
  if (length > width)
    return width;
  return static_cast<int>(length);
}

}  // namespace

int vitals_bar_length(int current, int maximum, int width)
{
  if (width <= 0)
    return 0;
  const int64_t divisor = maximum < 1 ? 1 : maximum;
  return clamp_to_width(static_cast<int64_t>(width) * current / divisor, width);
}

int percent_bar_length(int percent, int width)
{
  if (width <= 0)
    return 0;
  return clamp_to_width(static_cast<int64_t>(width) * percent / 100, width);
}

int experience_part_length(int part, int width)
{
  if (width <= 0)
    return 0;
  return clamp_to_width(static_cast<int64_t>(width) * part / 1000, width);
}

std::vector<vitals_tick> vitals_ticks(int current, int maximum, int width)
{
  std::vector<vitals_tick> ticks;
  if (width <= 0 || maximum <= 100)
    return ticks;
  const int64_t w = width, m = maximum;
  // Column by column rather than hundred by hundred: the work follows the
  // width, whatever the maximum.
  for (int64_t x = 0; x < w; ++x) {
    // The hundreds i that land on column x (w * i / m == x), below the
    // maximum: from the first multiple of 100 at or above x * m / w to the
    // last one below (x + 1) * m / w.
    const int64_t low = (x * m + w - 1) / w;
    const int64_t high = std::min(((x + 1) * m - 1) / w, m - 1);
    const int64_t first = std::max<int64_t>((low + 99) / 100 * 100, 100);
    const int64_t last = high / 100 * 100;
    if (first > last)
      continue;
    // All of them draw the same pixels of their kind: one passed and one
    // still ahead stand for the lot, passed first as the hundreds come.
    if (first <= current)
      ticks.push_back({static_cast<int>(x), true});
    if (last > current)
      ticks.push_back({static_cast<int>(x), false});
  }
  return ticks;
}

#include "vitals_bar_math.h"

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
  // Spacing width x 100 / maximum under one pixel: no ticks at all.
  if (width <= 0 || maximum <= 100 || static_cast<int64_t>(width) * 100 < maximum)
    return ticks;
  for (int64_t i = 100; i < maximum; i += 100)
    ticks.push_back({static_cast<int>(static_cast<int64_t>(width) * i / maximum), i <= current});
  return ticks;
}

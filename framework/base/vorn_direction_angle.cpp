#include "vorn_direction_angle.h"

#include <cmath>

namespace {

template <typename number>
number by_quadrant(number a, bool dx_negative, bool dy_negative)
{
  number result;
  if (!dx_negative)
    result = dy_negative ? -a : a;
  else
    result = dy_negative ? a - 180 : 180 - a;
  while (result < 0)
    result += 360;
  while (result > 360)
    result -= 360;
  return result;
}

}  // namespace

int vorn_direction_angle(int dx, int dy)
{
  if (dx == 0 && dy == 0)
    return 90;
  // The 0.001 keeps dx = 0 away from a division by zero, and 6.2832 stands
  // for two pi; both shape the rounded results that callers rely on.
  double radians = std::atan(std::fabs(static_cast<double>(dy) / (static_cast<double>(dx) + 0.001)));
  int a = static_cast<int>(std::floor(radians * 360.0 / 6.2832 + 0.5));
  return by_quadrant(a, dx < 0, dy < 0);
}

double vorn_direction_angle_double(double dx, double dy)
{
  if (dx == 0)
    return dy >= 0 ? 90.0 : 270.0;
  double a = std::atan(std::fabs(dy / dx)) * 180.0 / 3.141592654;
  return by_quadrant(a, dx < 0, dy < 0);
}

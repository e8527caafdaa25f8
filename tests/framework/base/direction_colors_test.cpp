/*
 * Checks, table by table, that the direction helpers turn a dx,dy step into an angle counted
 * anticlockwise from +x with positive dy at 90, and that the named colour constants hold their RGB
 * triples. A zero step reads as 90. Each row is checked on its own and names itself on failure.
 */
#include "vorn_colors.h"
#include "vorn_direction_angle.h"

#include <gtest/gtest.h>

namespace {

// Whole degrees are rounded to the nearest. For example, 100,1 is about 0.57 degrees and gives 1,
// while 1,-1000 is about 270.06 and gives 270. The last row checks that steps near INT_MAX still
// give 315.
TEST(DirectionAngle, WholeDegrees)
{
  struct row {
    int dx, dy, angle;
  } rows[] = {
      {0, 0, 90},   {0, 5, 90},    {0, -5, 270}, {3, 3, 45},    {-3, 3, 135},  {-3, -3, 225},
      {3, -3, 315}, {1, 0, 0},     {-1, 0, 180}, {1, -1, 315},  {100, 1, 1},   {1, -1000, 270},
      {2147483647, -2147483647, 315},
  };
  for (const row& r : rows)
    EXPECT_EQ(r.angle, vorn_direction_angle(r.dx, r.dy)) << r.dx << "," << r.dy;
}

// The row 2,1 is atan(0.5), about 26.565051 degrees. The 1e-5 tolerance allows for the six
// decimals it is written with.
TEST(DirectionAngle, Fractions)
{
  struct row {
    double dx, dy, angle;
  } rows[] = {
      {0, 0, 90}, {0, 2, 90}, {0, -2, 270}, {1, 1, 45}, {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315},
      {1, 0, 0},  {-1, 0, 180}, {2, 1, 26.565051},
  };
  for (const row& r : rows)
    EXPECT_NEAR(r.angle, vorn_direction_angle_double(r.dx, r.dy), 1e-5) << r.dx << "," << r.dy;
}

TEST(Colors, NamedConstants)
{
  struct row {
    // Held by reference, so each row compares the named constant itself.
    const vorn_rgb& colour;
    vorn_rgb expected;
  } rows[] = {
      {vorn_color_white, {255, 255, 255}},  {vorn_color_grey192, {192, 192, 192}},
      {vorn_color_grey128, {128, 128, 128}}, {vorn_color_grey64, {64, 64, 64}},
      {vorn_color_black, {0, 0, 0}},         {vorn_color_magenta, {255, 0, 255}},
      {vorn_color_blue, {0, 0, 255}},        {vorn_color_cyan, {0, 255, 255}},
      {vorn_color_green, {0, 255, 0}},       {vorn_color_yellow, {255, 255, 0}},
      {vorn_color_red, {255, 0, 0}},
  };
  for (const row& r : rows)
    EXPECT_TRUE(r.colour == r.expected) << r.expected.red << "," << r.expected.green << "," << r.expected.blue;
}

}  // namespace

#pragma once
// The direction of a vector in degrees: 0 along +x, growing toward +y,
// within 0 to 360. No state; any thread.

int vorn_direction_angle(int dx, int dy);
double vorn_direction_angle_double(double dx, double dy);

#pragma once
// A colour as three 0-255 components and the framework's named colours.
// The constants are fixed at compile time and only read; any thread.

struct vorn_rgb {
  int red;
  int green;
  int blue;
};

inline bool operator==(const vorn_rgb& a, const vorn_rgb& b)
{
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline bool operator!=(const vorn_rgb& a, const vorn_rgb& b) { return !(a == b); }

extern const vorn_rgb vorn_color_white;
extern const vorn_rgb vorn_color_grey192;
extern const vorn_rgb vorn_color_grey128;
extern const vorn_rgb vorn_color_grey64;
extern const vorn_rgb vorn_color_black;
extern const vorn_rgb vorn_color_magenta;
extern const vorn_rgb vorn_color_blue;
extern const vorn_rgb vorn_color_cyan;
extern const vorn_rgb vorn_color_green;
extern const vorn_rgb vorn_color_yellow;
extern const vorn_rgb vorn_color_red;

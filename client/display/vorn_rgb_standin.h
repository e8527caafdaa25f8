#pragma once
// STAND-IN: the framework's colour type and named colours belong to the
// foundation library (framework/base). Until that lands, the display code
// uses this copy; it is replaced by the framework header, not kept beside it.
// Plain value type: any thread may use its own copies.

#include <cstdint>
#include <cstring>

struct vorn_rgb {
  int red;
  int green;
  int blue;

  vorn_rgb() : red(0), green(0), blue(0) {}
  vorn_rgb(int r, int g, int b) : red(r), green(g), blue(b) {}

  bool operator==(const vorn_rgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
  bool operator!=(const vorn_rgb& o) const { return !(*this == o); }

  // Writes count pixels of (r, g, b, 255) starting at pixels, one 32-bit
  // word per pixel; the byte order is the raw access's R, G, B, A.
  void fill_pixels(uint8_t* pixels, int count) const
  {
    const uint8_t bytes[4] = {uint8_t(red), uint8_t(green), uint8_t(blue), 255};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    for (int i = 0; i < count; ++i)
      std::memcpy(pixels + 4 * i, &word, 4);
  }
};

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

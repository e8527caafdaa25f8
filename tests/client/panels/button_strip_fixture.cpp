/*
 * Fixture set-up and pixel helpers for button strip tests: SetUp readies the display test, routes
 * display hooks to the recording strip, then builds and switches themes. Colour checks accept near
 * matches, since small fonts blend text with the fill.
 */
#include "button_strip_fixture.h"
#include "drawn_picture.h"

#include <wx/app.h>

#include "user_events.h"
#include "vorn_theme.h"

#include <cstdlib>

namespace {

// The small button fonts never cover a pixel fully, so text pixels are
// blended a little with the fill beneath.
bool close_to(const vorn_rgb& a, const vorn_rgb& b)
{
  // Per-channel tolerance: label {255,255,0} still matches {220,230,30}, each channel being off by
  // at most 40.
  const int near = 40;
  return std::abs(a.red - b.red) <= near && std::abs(a.green - b.green) <= near && std::abs(a.blue - b.blue) <= near;
}

}  // namespace

const vorn_rgb lit_fill{0, 0, 80};
const vorn_rgb plain_fill{0, 0, 48};
const vorn_rgb disabled_fill{0, 0, 32};
const vorn_rgb lit_label{255, 255, 0};
const vorn_rgb disabled_label{96, 96, 96};

void button_strip_test::SetUp()
{
  display_test::SetUp();
  // Hooks are installed before the themes are built and switched, so any hook calls those make
  // reach strip.
  set_display_hooks(&strip);
  build_themes();
  switch_themes();
}

void button_strip_test::press(vorn_image_button* button) { click_drawn_button(button); }

vorn_bitmap button_strip_test::picture(vorn_image_button* button)
{
  return drawn_picture(*button);
}

bool button_strip_test::has_colour(const vorn_bitmap& bitmap, const vorn_rgb& colour, int x0, int y0, int x1, int y1)
{
  // Half-open rectangle: x1 and y1 are excluded, and an empty one returns false.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (close_to(rgb_at(bitmap, x, y), colour))
        return true;
  return false;
}

std::ostream& operator<<(std::ostream& os, const sent_command& c)
{
  // Quotes the line so gtest failures show surrounding spaces.
  return os << "'" << c.line << "' echo " << c.echo << " origin " << c.origin;
}

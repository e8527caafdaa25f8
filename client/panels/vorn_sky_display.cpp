/*
 * Paints the status bar's sky picture from the minute of the day. It lays down a background colour
 * from sky_colour, then dawn and dusk glow gradients at the edges, 200 stars made once at
 * construction, and a sun and a moon disc. The stars and discs slide across a band twice the
 * window's width that turns once per 1440 minutes. set_state stores the state, picks the tooltip
 * and asks for a repaint, and layout and the animation callback also just repaint. Full brightness
 * drops to 208 indoors or when overcast, and with no view of the sky the picture is black with
 * grey side lines.
 */
#include "vorn_sky_display.h"

#include <algorithm>
#include <cstdint>

#include "vorn_colors.h"
#include "vorn_random.h"

int normalise_sky_minute(int minute)
{
  // C++ % keeps the sign of the dividend, so -1 gives -1 here and then 1439.
  const int m = minute % SKY_MINUTES_PER_DAY;
  return m < 0 ? m + SKY_MINUTES_PER_DAY : m;
}

namespace {

// Dawn and dusk: the sky brightens (or darkens) over 75 minutes, blue first.
sky_look twilight(int minutes_from_night, int full)
{
  // For example, with full 255 at 30 minutes into dawn, t is 7650 and b is 102, giving colour (34,
  // 68, 102) and star level 153. At 75 minutes it reaches (85, 170, 255) and 0, which are the
  // daytime values.
  const int t = minutes_from_night * full;
  const int b = t / 75;
  return sky_look{vorn_rgb{t / 225, 2 * b / 3, b}, full - b};
}

// The glow's strength rises to 255 half-way through its span and falls back.
int glow_strength(int into_span, int span)
{
  // For example, over a 150-minute span, 75 minutes in gives k = 255, and 100 minutes in gives
  // 340, which folds to 170.
  int k = into_span * 510 / span;
  if (k > 255)
    k = 510 - k;
  return k;
}

vorn_rgb glow_colour(int k, const vorn_rgb& sky)
{
  // Each channel takes the brighter of the glow and the sky, so the glow never darkens the
  // background.
  return vorn_rgb{std::max(k, sky.red), std::max(k / 2, sky.green), std::max(k / 3, sky.blue)};
}

// A horizontal place on the band that is two pictures wide and turns once
// per day; places that run past the band's end come round to its start.
int band_x(int64_t x, int64_t width)
{
  // Inputs reach up to four widths (a place up to two widths plus a shift up to two), and one
  // subtraction of the band brings them back. Results of w or more lie on the undrawn half.
  return static_cast<int>(x > 2 * width ? x - 2 * width : x);
}

struct disc_colours {
  vorn_rgb sun_outer, sun_inner, moon_outer, moon_inner;
};
const disc_colours dim_discs{{208, 208, 208}, {224, 224, 224}, {128, 128, 128}, {192, 192, 192}};
const disc_colours bright_discs{{255, 255, 0}, {255, 255, 255}, {192, 192, 192}, {255, 255, 255}};

const vorn_rgb side_line_dark{160, 160, 160};

}  // namespace

sky_look sky_colour(int minute, int full)
{
  const int m = normalise_sky_minute(minute);
  // Night runs from minute 1200 to minute 359 and is black, with stars at full level.
  if (m < 360 || m >= 1200)
    return sky_look{vorn_rgb{0, 0, 0}, full};
  if (m < 435)
    return twilight(m - 360, full);
  // Day runs from minute 435 to minute 1124, with the full blue sky and no stars.
  if (m < 1125)
    return sky_look{vorn_rgb{full / 3, 2 * full / 3, full}, 0};
  // Dusk mirrors dawn by counting the minutes left until 1200.
  return twilight(1200 - m, full);
}

const char* sky_tooltip(int outdoors, int can_see_sky, int overcast)
{
  if (!can_see_sky)
    return "You can't see the sky from here.";
  if (overcast)
    return outdoors ? "It is cloudy and overcast." : "You can see the overcast sky from here.";
  return outdoors ? "The sky is clear." : "You can see the clear sky from here.";
}

vorn_sky_display::vorn_sky_display(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
  make_stars();
  SetToolTip("The current view of the sky is displayed here.");
}

void vorn_sky_display::make_stars()
{
  for (int i = 0; i < SKY_STAR_COUNT; ++i) {
    star_x[i] = vorn_random_unit();
    star_y[i] = vorn_random_unit();
    const int base = vorn_random_1_to_n(64) + 191;
    if (vorn_random_u32() & 3) {  // three in four are bluish
      star_blue[i] = base;
      // For bluish stars, each lesser channel weights the channel above it three to one against a
      // random part. Reddish stars reverse that weighting, so their colour falls off more steeply.
      star_green[i] = (3 * star_blue[i] + vorn_random_1_to_n(star_blue[i])) / 4;
      star_red[i] = (3 * star_green[i] + vorn_random_1_to_n(star_green[i])) / 4;
    } else {  // the rest reddish
      star_red[i] = base;
      star_green[i] = (star_red[i] + 3 * vorn_random_1_to_n(star_red[i])) / 4;
      star_blue[i] = (star_green[i] + 3 * vorn_random_1_to_n(star_green[i])) / 4;
    }
  }
}

void vorn_sky_display::set_state(int outdoors_, int can_see_sky_, int overcast_, int terrain_, int minute_)
{
  outdoors = outdoors_;
  can_see_sky = can_see_sky_;
  overcast = overcast_;
  terrain = terrain_;
  // The minute is stored normalised, so the repaint and the 0..1439 range hold for any server
  // value.
  minute = normalise_sky_minute(minute_);
  SetToolTip(sky_tooltip(outdoors, can_see_sky, overcast));
  refresh_window(this);
}

void vorn_sky_display::layout(bool) { refresh_window(this); }

bool vorn_sky_display::animation_callback(int)
{
  refresh_window(this);
  return true;
}

void vorn_sky_display::repaint_internal(vorn_bitmap& bitmap)
{
  const wxSize size = GetClientSize();
  const int w = std::max(size.GetWidth(), 1), h = std::max(size.GetHeight(), 1);
  if (!can_see_sky) {
    bitmap.Clear(vorn_color_black);
    bitmap.DrawLine(0, 0, 0, h, side_line_dark);
    bitmap.DrawLine(w - 1, 0, w - 1, h, side_line_dark);
    return;
  }
  const int m = normalise_sky_minute(minute);
  // 64-bit arithmetic keeps band × minute from overflowing int for wide windows.
  const int64_t band = 2 * static_cast<int64_t>(w);
  // For example, w = 100 gives a band of 200, and at minute 720 the shift is 100, half the band.
  const int64_t shift = band * m / SKY_MINUTES_PER_DAY;
  const bool dim = !outdoors || overcast;
  const int full = dim ? 208 : 255;
  sky_look look = sky_colour(m, full);
  const vorn_rgb& sky = look.sky;
  bitmap.Clear(sky);

  // The dawn glow covers minutes 330 to 479 on the left eighth and peaks at 405; the dusk glow
  // covers 1050 to 1229 on the right eighth and peaks at 1140.
  if (m >= 330 && m < 480)
    bitmap.DrawXGradientRectangle(0, 0, w / 8, h, glow_colour(glow_strength(m - 330, 150), sky), sky);
  if (m >= 1050 && m < 1230)
    bitmap.DrawXGradientRectangle(w - w / 8, 0, w - 1, h, sky, glow_colour(glow_strength(1230 - m, 180), sky));

  int s = look.star_level;
  if (dim)
    s /= 2;
  for (int i = 0; i < SKY_STAR_COUNT; ++i) {
    const int x = band_x(static_cast<int64_t>(2 * star_x[i] * w) + shift, w);
    if (x >= w)
      continue;
    // Each channel scales by s/full and never drops below the sky. At night each star shows its
    // own colour, and by day (s = 0) it vanishes into the sky.
    const vorn_rgb star{std::max(star_red[i] * s / full, sky.red), std::max(star_green[i] * s / full, sky.green),
                        std::max(star_blue[i] * s / full, sky.blue)};
    bitmap.SetPixel(x, static_cast<int>(2 * star_y[i] * h), star);
  }

  const disc_colours& discs = dim ? dim_discs : bright_discs;
  const int radius = h / 5;
  // The sun sits 2052/1440 of a width into the band and the moon 612/1440, exactly one width
  // apart. So while one is drawn, the other is on the hidden half; with w = 100 they sit at 142
  // and 42 before the shift.
  const int sun_x = band_x(2052 * static_cast<int64_t>(w) / SKY_MINUTES_PER_DAY + shift, w);
  const int moon_x = band_x(612 * static_cast<int64_t>(w) / SKY_MINUTES_PER_DAY + shift, w);
  // Each disc is drawn one pixel larger in the outer colour and then in the inner colour, leaving
  // a one-pixel rim.
  bitmap.DrawFilledCircle(sun_x, h / 2, radius + 1, discs.sun_outer);
  bitmap.DrawFilledCircle(sun_x, h / 2, radius, discs.sun_inner);
  bitmap.DrawFilledCircle(moon_x, h / 2, radius + 1, discs.moon_outer);
  bitmap.DrawFilledCircle(moon_x, h / 2, radius, discs.moon_inner);

  bitmap.DrawLine(0, 0, 0, h, vorn_color_white);
  bitmap.DrawLine(w - 1, 0, w - 1, h, vorn_color_white);
}

#pragma once
// The small picture of the sky inside the status bar: its colour follows the
// game's time of day (night, dawn, day, dusk), with a glow at sunrise and
// sunset, 200 stars that fade by day, and a sun and a moon that cross once
// per game day. Indoors or under an overcast sky it is dimmer; where the sky
// cannot be seen it is black. The status bar owns it as its child and
// passes on every "skystate".
// GUI thread only.

#include "vorn_embedded_window.h"

enum { SKY_STAR_COUNT = 200, SKY_MINUTES_PER_DAY = 1440 };

// Any minute folded into the day, 0..1439 (negative ones count back from
// midnight), so every minute finds its row of the colour table.
int normalise_sky_minute(int minute);

struct sky_look {
  vorn_rgb sky;    // colour of the clear picture
  int star_level;  // full star brightness is full_brightness; 0 hides them
};
// Colour and star level of the sky at a minute of the day (normalised
// first); full_brightness is 255 under a clear sky outdoors, 208 otherwise.
sky_look sky_colour(int minute, int full_brightness);

// The tooltip that describes what the player sees of the sky.
const char* sky_tooltip(int outdoors, int can_see_sky, int overcast);

class vorn_sky_display : public vorn_embedded_window {
public:
  // Makes the stars from the global random generator.
  vorn_sky_display(wxWindow* parent, wxWindowID id, const wxString& name);

  void set_state(int outdoors, int can_see_sky, int overcast, int terrain, int minute);

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;
  bool animation_callback(int ms) override;

  int outdoors = 0;
  int can_see_sky = 0;
  int overcast = 0;
  int terrain = 0;  // kept for the server's sake, not drawn
  int minute = 0;   // 0..1439
  double star_x[SKY_STAR_COUNT];
  double star_y[SKY_STAR_COUNT];
  int star_red[SKY_STAR_COUNT], star_green[SKY_STAR_COUNT], star_blue[SKY_STAR_COUNT];

private:
  void make_stars();
};

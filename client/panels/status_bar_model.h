#pragma once
// The status bar's arithmetic and parsing, apart from the toolkit: where its
// parts go for a given size, the ring of recent ping times, and the readers
// of the "skystate" and "icons" data. Plain values; any thread, no state
// beyond the objects themselves.

#include <functional>

#include "vorn_fixed_string.h"
#include "vorn_text_clip.h"

enum { STATUS_BAR_ICON_SLOTS = 5, STATUS_BAR_PING_SAMPLES = 4 };
// The largest time "%5d ms" shows in its five places.
enum { STATUS_BAR_PING_MAX_MS = 99999 };

// Measures a text in the bar's font: width and height in pixels.
using status_text_measure = std::function<void(const char* text, int* width, int* height)>;

struct status_bar_layout {
  int text_top = 0;
  int ping_left = 0, ping_right = 0;
  int time_left = 0, time_right = 0;
  int lock_left = 0, lock_right = 0;
  // The sky picture's rectangle inside the bar.
  int sky_x = 0, sky_y = 0, sky_width = 0, sky_height = 0;
};

// From the right: the padlock, the ping text, the game time; the sky fills
// what is left between the icons and the time. A bar too narrow for that
// keeps a 21-pixel sky and pushes the texts and the padlock right.
status_bar_layout compute_status_bar_layout(int width, int height, int lock_width, const status_text_measure& measure);

// Where the game time may draw: from the sky's right end to just before the
// ping text, inside the bar's border. The time comes from the server, so it
// can be far wider than the "00:00 pm" its place is measured for.
vorn_text_clip status_time_field(const status_bar_layout& layout, int width, int height);
// The time is right-aligned at the time's right edge; one too wide for its
// field starts at the field's left edge instead, so that its beginning shows.
int status_time_x(const status_bar_layout& layout, const vorn_text_clip& field, int text_width);

// Left edge of status icon slot i (each slot is 18 pixels wide).
inline int status_icon_left(int slot) { return 2 + 18 * slot; }

// The last four ping times and their mean. A time is held to what the bar
// can show (0..99999 ms) and the sum is taken in 64 bits.
class ping_samples {
public:
  void add(int ms);
  void clear();
  int count() const { return count_; }
  int mean() const { return mean_; }

private:
  int samples_[STATUS_BAR_PING_SAMPLES] = {0, 0, 0, 0};
  int count_ = 0;
  int next_ = 0;
  int mean_ = 0;
};

struct sky_state {
  int outdoors = 0, can_see_sky = 0, overcast = 0;
  int terrain = 0;
  int minute = 0;
};

// Reads "skystate" data: three flag characters, then the terrain number, the
// minute of the day and the time of day as text (to the end of the line).
// False, with a line in the debug log, when the terrain or the minute is not
// a number; state and time_text are then untouched.
bool parse_skystate(const char* data, sky_state* state, vorn_fixed_string* time_text);

// Reads "icons" data: slot i is lit when character i is '1'. Null or short
// data leaves the missing slots dark.
void parse_icons(const char* data, int lit[STATUS_BAR_ICON_SLOTS]);

// What lies under the pointer at x, for the tooltips and the padlock click.
enum status_bar_area { AREA_NONE, AREA_ICON, AREA_PING, AREA_TIME, AREA_LOCK };
struct status_bar_hit {
  status_bar_area area = AREA_NONE;
  int icon = -1;  // the slot, for AREA_ICON
};
// The padlock only counts while the display is scroll-locked.
status_bar_hit status_bar_hit_test(const status_bar_layout& layout, int x, bool locked);

// The tooltip of each status icon, by slot.
const char* status_icon_tooltip(int slot);

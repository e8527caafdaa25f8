/*
 * Holds the status bar's geometry, parsing and ping arithmetic. compute_status_bar_layout sets the
 * columns from the width and two measured sample texts; status_time_field, status_time_x and
 * status_bar_hit_test read the layout it returns. Apart from that it parses skystate and icons
 * data and keeps a four-slot ring of ping times with their mean.
 */
#include "status_bar_model.h"

#include <algorithm>
#include <cstdint>

#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_words.h"

namespace {
// The widest texts each area has to hold.
const char* const ping_sample_text = "00000 ms";
const char* const time_sample_text = "00:00 pm";
// The sky starts right of the five icon slots.
const int sky_left = 100;
const int sky_gap = 10;
const int narrow_sky_width = 21;
// The sky's left edge, the narrow sky and the gap: 100 + 21 + 10.
const int narrowest_time_left = 131;
}  // namespace

status_bar_layout compute_status_bar_layout(int width, int height, int lock_width, const status_text_measure& measure)
{
  status_bar_layout l;
  int ping_w = 0, ping_h = 0, time_w = 0, time_h = 0;
  measure(ping_sample_text, &ping_w, &ping_h);
  measure(time_sample_text, &time_w, &time_h);
  l.lock_right = width;
  l.lock_left = width - lock_width;
  l.text_top = (height - ping_h) / 2;
  l.ping_right = l.lock_left - 10;
  l.ping_left = l.ping_right - ping_w;
  l.time_right = l.ping_left - 10;
  l.time_left = l.time_right - time_w;
  // Example: width 400, lock 20, ping 50 wide and time 60 wide give padlock 380..400, ping
  // 320..370, time 250..310 and a sky 140 wide; a time_left of 111 would push all of them 20
  // right.
  if (l.time_left >= narrowest_time_left) {
    l.sky_width = l.time_left - sky_left - sky_gap;
  } else {
    const int push = narrowest_time_left - l.time_left;
    l.time_left += push;
    l.time_right += push;
    l.ping_left += push;
    l.ping_right += push;
    l.lock_left += push;
    l.lock_right += push;
    l.sky_width = narrow_sky_width;
  }
  l.sky_x = sky_left;
  l.sky_y = 1;
  l.sky_height = height - 2;
  return l;
}

vorn_text_clip status_time_field(const status_bar_layout& l, int width, int height)
{
  // The bar's border takes two columns at each side and a row at the top and
  // the bottom.
  vorn_text_clip field;
  // A sky ending at 121 with ping_left at 150 gives columns 121..149, also kept within 2..width-3.
  field.left = std::max(l.sky_x + l.sky_width, 2);
  field.right = std::min(l.ping_left - 1, width - 3);
  field.top = 1;
  field.bottom = height - 2;
  return field;
}

int status_time_x(const status_bar_layout& l, const vorn_text_clip& field, int text_width)
{
  const int right_aligned = l.time_right - text_width;
  return right_aligned < field.left ? field.left : right_aligned;
}

void ping_samples::add(int ms)
{
  samples_[next_] = std::clamp(ms, 0, static_cast<int>(STATUS_BAR_PING_MAX_MS));
  // Slots fill from 0 before next_ wraps, so the first count_ slots are exactly the stored times;
  // clear resets next_ for that reason, and count_ is at least 1 at the division. Times 100 then
  // 200 give a mean of 150.
  count_ = std::min(count_ + 1, static_cast<int>(STATUS_BAR_PING_SAMPLES));
  next_ = (next_ + 1) % STATUS_BAR_PING_SAMPLES;
  int64_t sum = 0;
  for (int i = 0; i < count_; ++i)
    sum += samples_[i];
  mean_ = static_cast<int>(sum / count_);
}

void ping_samples::clear()
{
  count_ = 0;
  next_ = 0;
  mean_ = 0;
}

namespace {

bool is_flag(char c) { return c == '0' || c == '1'; }

void sky_warning(const char* text)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("%s", text);
}

}  // namespace

bool parse_skystate(const char* data, sky_state* state, vorn_fixed_string* time_text)
{
  if (!data)
    data = "";
  sky_state read;
  // A bad first flag makes all three unknown; a bad second one the last two.
  if (is_flag(data[0])) {
    read.outdoors = data[0] == '1';
    if (is_flag(data[1])) {
      read.can_see_sky = data[1] == '1';
      read.overcast = data[2] == '1';
    }
  }
  const char* word = next_arg(data);
  if (!is_number_arg(word, &read.terrain)) {
    sky_warning("vorn_status_bar::update_sky_display() - bad value for terrain field.\n");
    return false;
  }
  word = next_arg(word);
  if (!is_number_arg(word, &read.minute)) {
    sky_warning("vorn_status_bar::update_sky_display() - bad value for current_minute.\n");
    return false;
  }
  word = next_arg(word);
  *state = read;
  time_text->clear();
  for (const char* p = word; p && *p && *p != '\n'; ++p)
    time_text->append_char(*p);
  return true;
}

void parse_icons(const char* data, int lit[STATUS_BAR_ICON_SLOTS])
{
  bool ended = data == nullptr;
  for (int i = 0; i < STATUS_BAR_ICON_SLOTS; ++i) {
    // ended stays true once null data or a terminator is seen, so no byte past it is read.
    ended = ended || data[i] == 0;
    lit[i] = !ended && data[i] == '1';
  }
}

status_bar_hit status_bar_hit_test(const status_bar_layout& l, int x, bool locked)
{
  status_bar_hit hit;
  // Bounds are inclusive and tested in this order: the padlock first, then icons (slot 1 covers
  // 20..37), then ping, then time.
  if (locked && x >= l.lock_left && x <= l.lock_right) {
    hit.area = AREA_LOCK;
    return hit;
  }
  for (int i = 0; i < STATUS_BAR_ICON_SLOTS; ++i) {
    if (x >= status_icon_left(i) && x <= status_icon_left(i) + 17) {
      hit.area = AREA_ICON;
      hit.icon = i;
      return hit;
    }
  }
  if (x >= l.ping_left && x <= l.ping_right)
    hit.area = AREA_PING;
  else if (x >= l.time_left && x <= l.time_right)
    hit.area = AREA_TIME;
  return hit;
}

const char* status_icon_tooltip(int slot)
{
  static const char* const tooltips[STATUS_BAR_ICON_SLOTS] = {
      "You are not wielding anything.", "You are asleep.", "Spell 'burning hands'", "Spell 'shocking grasp'",
      "Spell 'sickening touch'"};
  // Slots outside 0..4 get an empty tooltip.
  return slot >= 0 && slot < STATUS_BAR_ICON_SLOTS ? tooltips[slot] : "";
}

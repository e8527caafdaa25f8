// Feeds the status bar's readers with arbitrary data (NUL bytes split the
// input into successive tags, each read both as "skystate" and as "icons"),
// and lays the bar out around the time text it got. A sky reading either
// takes all of its values or none; its time text is one line within the
// fixed string's bound; an icon is lit only by a '1' at its place; the ping
// mean stays within what the bar shows; the laid-out parts stay in order.
#include "panel_fuzz_support.h"
#include "status_bar_model.h"

#include <cstring>

namespace {

using panel_fuzz::check;

bool flag(int v) { return v == 0 || v == 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  panel_fuzz::quiet_verbose_logging();
  sky_state sky;
  sky.terrain = sky.minute = -12345;
  vorn_fixed_string time_text("untouched");
  ping_samples pings;
  for (const std::string& tag : panel_fuzz::split_tags(data, size)) {
    const sky_state before = sky;
    const std::string text_before = time_text.text;
    if (parse_skystate(tag.c_str(), &sky, &time_text)) {
      check(flag(sky.outdoors) && flag(sky.can_see_sky) && flag(sky.overcast));
      check(time_text.length < VORN_FIXED_STRING_SIZE && int(std::strlen(time_text.text)) == time_text.length);
      check(!std::strchr(time_text.text, '\n') && tag.find(time_text.text) != std::string::npos);
    } else {
      check(sky.terrain == before.terrain && sky.minute == before.minute && sky.outdoors == before.outdoors);
      check(text_before == time_text.text);
    }

    int lit[STATUS_BAR_ICON_SLOTS];
    parse_icons(tag.c_str(), lit);
    for (int i = 0; i < STATUS_BAR_ICON_SLOTS; ++i)
      check(lit[i] == (i < int(tag.size()) && tag[size_t(i)] == '1'));

    pings.add(sky.minute);
    check(pings.count() <= STATUS_BAR_PING_SAMPLES && pings.mean() >= 0 && pings.mean() <= STATUS_BAR_PING_MAX_MS);

    // The bar's size from the data too: any width and height a window may
    // have, texts measured as a fixed-pitch font would.
    const int width = tag.size() > 1 ? static_cast<uint8_t>(tag[0]) * 8 : 600;
    const int height = tag.size() > 1 ? 2 + static_cast<uint8_t>(tag[1]) % 62 : 24;
    const status_bar_layout layout = compute_status_bar_layout(width, height, 16, [](const char* text, int* w, int* h) {
      *w = 7 * int(std::strlen(text));
      *h = 13;
    });
    check(layout.sky_width >= 0 && layout.sky_height >= 0);
    check(layout.time_left <= layout.time_right && layout.ping_left <= layout.ping_right);
    for (int x = -1; x <= width; x += 7)
      status_bar_hit_test(layout, x, true);
  }
  return 0;
}

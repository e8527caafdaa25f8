/*
 * Each recorder method appends one string naming the call, with ints in decimal and bools as 1 or
 * 0, giving entries like "check 12 1" or "vitals_bar 2 0"; count tallies exact matches.
 */
#include "recording_window_link_fixture.h"

#include <algorithm>

namespace {
std::string on_off(bool on) { return on ? "1" : "0"; }
}  // namespace

int recording_window_link::count(const std::string& call) const
{
  // Whole strings are compared, so "zoom 1" does not match "zoom 12".
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void recording_window_link::check_menu_item(int id, bool on)
{
  calls.push_back("check " + std::to_string(id) + " " + on_off(on));
}

void recording_window_link::refresh_all_windows(bool force_background)
{
  calls.push_back("refresh_all " + on_off(force_background));
}

void recording_window_link::set_automap_zoom(int cell_size)
{
  calls.push_back("zoom " + std::to_string(cell_size));
}

void recording_window_link::apply_font_colors(int setting)
{
  calls.push_back("font_colors " + std::to_string(setting));
}

void recording_window_link::show_status_bar(bool on) { calls.push_back("status_bar " + on_off(on)); }
void recording_window_link::show_sky_display(bool on) { calls.push_back("sky " + on_off(on)); }

void recording_window_link::set_vitals_bar(int which, bool on)
{
  calls.push_back("vitals_bar " + std::to_string(which) + " " + on_off(on));
}

void recording_window_link::show_vitals_display(bool on) { calls.push_back("vitals " + on_off(on)); }
void recording_window_link::show_channel_window(bool on) { calls.push_back("channel " + on_off(on)); }

bool recording_window_link::start_audio()
{
  calls.push_back("start_audio");
  // The call is recorded even when audio_starts is false, and that flag is returned as the start's
  // result.
  return audio_starts;
}

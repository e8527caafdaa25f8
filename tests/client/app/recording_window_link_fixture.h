/*
 * Declares a config_window_link that records each request as a string in calls, in the order made,
 * instead of acting on a window. Requests without arguments push a fixed word inline; those with
 * arguments are formatted in the .cpp. Its only answers come from playing and audio_starts, which
 * a test sets before running the code under test.
 */
#pragma once
// A stand-in main window for configuration tests: records, in order, what
// the setters ask of the window.

#include "config_window_link.h"

#include <string>
#include <vector>

class recording_window_link : public config_window_link {
public:
  // Nothing here clears it; a test that wants only later calls must clear it itself.
  std::vector<std::string> calls;
  bool playing = false;
  bool audio_starts = true;

  int count(const std::string& call) const;
  // True once the exact string appears at least once, wherever it falls in the order.
  bool has(const std::string& call) const { return count(call) > 0; }

  void check_menu_item(int id, bool on) override;
  bool is_playing() const override { return playing; }
  void do_layout() override { calls.push_back("layout"); }
  void repaint() override { calls.push_back("repaint"); }
  void flag_client_status() override { calls.push_back("flag"); }
  void apply_main_font() override { calls.push_back("main_font"); }
  void apply_button_font() override { calls.push_back("button_font"); }
  void apply_main_scrollbar_setting() override { calls.push_back("scrollbar"); }
  void relayout_windows() override { calls.push_back("relayout"); }
  void refresh_all_windows(bool force_background) override;
  void update_map_menu() override { calls.push_back("map_menu"); }
  void show_automap() override { calls.push_back("show_automap"); }
  void set_automap_zoom(int cell_size) override;
  void apply_font_colors(int setting) override;
  void show_notice(const std::string& text) override { calls.push_back("notice " + text); }
  void show_status_bar(bool on) override;
  void show_sky_display(bool on) override;
  void set_vitals_bar(int which, bool on) override;
  void show_vitals_display(bool on) override;
  void hide_group_display() override { calls.push_back("hide_group"); }
  void show_channel_window(bool on) override;
  bool start_audio() override;
  void stop_audio() override { calls.push_back("stop_audio"); }
};

#pragma once
// What a configuration setter may do to the main window. The main window
// implements it and registers itself once its menus exist; before that (and
// in tests of the record alone) setters only store. Keeping the record's side
// effects behind this interface lets the record be tested without a window.
// GUI thread only.

#include <string>

class config_window_link {
public:
  virtual ~config_window_link() = default;

  virtual void check_menu_item(int id, bool on) = 0;
  virtual bool is_playing() const = 0;
  virtual void do_layout() = 0;
  virtual void repaint() = 0;
  virtual void flag_client_status() = 0;

  virtual void apply_main_font() = 0;
  virtual void apply_button_font() = 0;
  virtual void apply_main_scrollbar_setting() = 0;
  virtual void relayout_windows() = 0;
  virtual void refresh_all_windows(bool force_background) = 0;
  virtual void update_map_menu() = 0;
  virtual void show_automap() = 0;
  virtual void set_automap_zoom(int cell_size) = 0;
  virtual void apply_font_colors(int setting) = 0;
  // A line for the user in the main display (ending in a line feed).
  virtual void show_notice(const std::string& text) = 0;

  virtual void show_status_bar(bool on) = 0;
  virtual void show_sky_display(bool on) = 0;
  // which: 0 experience, 1 health, 2 enemy health.
  virtual void set_vitals_bar(int which, bool on) = 0;
  virtual void show_vitals_display(bool on) = 0;
  virtual void hide_group_display() = 0;
  virtual void show_channel_window(bool on) = 0;

  // Audio output; start returns false when no output could be opened.
  virtual bool start_audio() = 0;
  virtual void stop_audio() = 0;
};

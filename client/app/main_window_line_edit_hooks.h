#pragma once
// The input line's view of the client: the main window's command processor
// (lines from the input line count as typed by the user), its display and
// window commands, and the current record's settings through the
// configuration getters and setters. Every call is a no-op while no main
// window exists. GUI thread only; one process-wide instance.

#include "vorn_line_edit_hooks.h"

class main_window_line_edit_hooks : public vorn_line_edit_hooks {
public:
  void process_input_command(const char* line, int echo) override;
  int login_state() override;
  int get_setting(vorn_line_edit_setting which) override;
  void set_setting(vorn_line_edit_setting which, int value) override;
  void window_command(vorn_line_edit_window_command command) override;
  void toggle_popup(int n) override;

  bool display_is_following() override;
  void display_lock() override;
  void display_unlock() override;
  void display_page_up() override;
  void display_page_down() override;
  void display_scroll_up(int lines) override;
  void display_scroll_down(int lines) override;
  bool display_selection_active() override;
  void display_clear_selection() override;
  bool channel_window_is_following() override;
  void channel_window_set_following(bool following) override;
  void channel_window_clear_selection() override;

  void begin_local_output() override;
  void print(const char* text) override;
};

main_window_line_edit_hooks& the_main_window_line_edit_hooks();

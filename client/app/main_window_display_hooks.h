#pragma once
// The display widgets' view of the client: the current record's settings
// through the configuration getters, and the main window's services while a
// main window exists (no-ops otherwise). The main window installs the one
// instance for its lifetime. GUI thread only.

#include "vorn_display_hooks.h"

class main_window_display_hooks : public vorn_display_hooks {
public:
  int GetCompactMode() override;
  int GetUrlHotlinking() override;
  int GetCurrentTheme() override;
  int GetCurrentBackgroundTheme() override;
  int GetMwScrollbarEnable() override;
  int GetAutomapDisplay() override;
  int GetGroupStatusDisplay() override;
  int GetSkyBar() override;
  int GetGroupStatusInvertedBars() override;
  int GetCurrentLayout() override;
  int GetAutomapSize() override;
  void SetAutomapSize(int size) override;

  void open_url(const char* url) override;
  bool transfer_focus_main(wxWindow* from) override;
  void process_input_command(const char* command, int echo, command_origin origin) override;
  void display_unlock() override;
  bool display_is_following() override;
  void refresh_status_bar() override;
  int login_state() override;
  void middle_click_paste() override;
  void set_clipboard_data(const char* text) override;
  void play_click_sound() override;
  void play_bump_sound() override;
};

main_window_display_hooks& the_main_window_display_hooks();

#pragma once
// What the display widgets need from the rest of the client: a few settings
// of the current character record and a few services of the main window.
// The main window installs its own implementation at start-up
// (set_display_hooks); until then, and in tests, the base class answers as a
// client without a current record would: every setting 0, every service a
// no-op. The getters carry the configuration record's names.
// GUI thread only. The installed object is owned by whoever installs it.

class vorn_display_hooks {
public:
  virtual ~vorn_display_hooks() = default;

  // Settings of the current character record (0 without one).
  virtual int GetCompactMode() { return 0; }
  virtual int GetUrlHotlinking() { return 0; }
  virtual int GetCurrentTheme() { return 0; }
  virtual int GetCurrentBackgroundTheme() { return 0; }
  virtual int GetMwScrollbarEnable() { return 0; }
  virtual int GetAutomapDisplay() { return 0; }
  virtual int GetGroupStatusDisplay() { return 0; }

  // Main-window services.
  // Queues a browser launch for the next tick; never blocks.
  virtual void open_url(const char* url) { (void)url; }
  virtual void middle_click_paste() {}
  // Hands the keyboard focus to the input line; false when that failed.
  virtual bool transfer_focus_main() { return false; }
  virtual void process_input_command(const char* command, int echo)
  {
    (void)command;
    (void)echo;
  }
  virtual void display_unlock() {}
  virtual void refresh_status_bar() {}
  virtual int login_state() { return 0; }
  // Puts text on the primary selection.
  virtual void set_clipboard_data(const char* text) { (void)text; }
  // The button click; silent until the audio mixer exists.
  virtual void play_click_sound() {}
};

vorn_display_hooks& display_hooks();
// Installs hooks (null restores the quiet default).
void set_display_hooks(vorn_display_hooks* hooks);

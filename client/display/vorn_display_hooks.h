#pragma once
// What the display widgets need from the rest of the client: a few settings
// of the current character record and a few services of the main window.
// The main window installs its own implementation at start-up
// (set_display_hooks); until then, and in tests, the base class answers as a
// client without a current record would: every setting 0, every service a
// no-op. The getters carry the configuration record's names.
// GUI thread only. The installed object is owned by whoever installs it.

#include "command_origin.h"

class wxWindow;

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
  virtual int GetSkyBar() { return 0; }
  virtual int GetGroupStatusInvertedBars() { return 0; }
  virtual int GetCurrentLayout() { return 0; }
  // The map's cell size; the setter stores a changed size in the record.
  virtual int GetAutomapSize() { return 0; }
  virtual void SetAutomapSize(int size) { (void)size; }

  // Main-window services.
  // Queues a browser launch for the next tick; never blocks.
  virtual void open_url(const char* url) { (void)url; }
  virtual void middle_click_paste() {}
  // Hands the keyboard focus back to the input line from the window that
  // holds it now (windows inside the floating frames keep it); false when
  // the focus did not move.
  virtual bool transfer_focus_main(wxWindow* from)
  {
    (void)from;
    return false;
  }
  // Runs a command line as if entered; the origin says who chose its text
  // (a server-chosen line never runs a control command).
  virtual void process_input_command(const char* command, int echo, command_origin origin)
  {
    (void)command;
    (void)echo;
    (void)origin;
  }
  virtual void display_unlock() {}
  // Whether the main display follows new text (not scrolled back).
  virtual bool display_is_following() { return true; }
  virtual void refresh_status_bar() {}
  virtual int login_state() { return 0; }
  // Puts text on the primary selection.
  virtual void set_clipboard_data(const char* text) { (void)text; }
  // The button click (silent here; the main window plays it).
  virtual void play_click_sound() {}
  // The automap's bump against a wall (silent here; the main window plays it).
  virtual void play_bump_sound() {}
};

vorn_display_hooks& display_hooks();
// Installs hooks (null restores the quiet default).
void set_display_hooks(vorn_display_hooks* hooks);

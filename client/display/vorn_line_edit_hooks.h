#pragma once
// What the input line asks of the rest of the client: the command processor,
// the main display's and the channel window's scrolling, the window commands
// of its keyboard shortcuts and a few settings of the current character
// record. The main window installs its implementation on its input line;
// until then, and in tests, this base answers as a client without a record
// would: every setting 0, every service a no-op.
// GUI thread only. The input line does not own the installed object.

// The settings the input line reads or toggles.
enum vorn_line_edit_setting {
  LINE_EDIT_KEYPAD_WALKING,
  LINE_EDIT_CMD_PUSHTHROUGH,
  LINE_EDIT_LOCKING_SCROLLBACK,
  LINE_EDIT_HPBAR_ENABLE,
  LINE_EDIT_ENEMY_HPBAR_ENABLE,
  LINE_EDIT_EXP_DISPLAY,
  LINE_EDIT_FKEY_BUTTON_DISPLAY,
  LINE_EDIT_POPUP_DISPLAY,
  LINE_EDIT_MW_SCROLLBAR_ENABLE,
  LINE_EDIT_GROUP_STATUS_DISPLAY,
};

// The main window's commands the keyboard shortcuts run.
enum vorn_line_edit_window_command {
  LINE_EDIT_SEND_BREAK,
  LINE_EDIT_SEND_CTRL_Z,
  LINE_EDIT_TOGGLE_AUTOMAP,
  LINE_EDIT_FONT_BIGGER,
  LINE_EDIT_FONT_SMALLER,
  LINE_EDIT_CHANNEL_WINDOW_BIGGER,
  LINE_EDIT_CHANNEL_WINDOW_SMALLER,
  LINE_EDIT_MAP_SIZE_DECREASE,
  LINE_EDIT_MAP_SIZE_INCREASE,
  LINE_EDIT_INPUT_WINDOW_SMALLER,
  LINE_EDIT_INPUT_WINDOW_BIGGER,
};

class vorn_line_edit_hooks {
public:
  virtual ~vorn_line_edit_hooks() = default;

  // A line the user typed or chose with a key; echo 1 allows the local echo.
  virtual void process_input_command(const char* line, int echo)
  {
    (void)line;
    (void)echo;
  }
  // The main window's login_state (2 while playing).
  virtual int login_state() { return 0; }

  virtual int get_setting(vorn_line_edit_setting which)
  {
    (void)which;
    return 0;
  }
  // Through the configuration setter, which updates menus and layout.
  virtual void set_setting(vorn_line_edit_setting which, int value)
  {
    (void)which;
    (void)value;
  }
  virtual void window_command(vorn_line_edit_window_command command) { (void)command; }
  // toggle_popup (n), 1 to 10.
  virtual void toggle_popup(int n) { (void)n; }

  // The main display.
  virtual bool display_is_following() { return true; }
  virtual void display_lock() {}
  virtual void display_unlock() {}
  virtual void display_page_up() {}
  virtual void display_page_down() {}
  virtual void display_scroll_up(int lines) { (void)lines; }
  virtual void display_scroll_down(int lines) { (void)lines; }
  virtual bool display_selection_active() { return false; }
  virtual void display_clear_selection() {}

  // The channel window.
  virtual bool channel_window_is_following() { return true; }
  virtual void channel_window_set_following(bool following) { (void)following; }
  virtual void channel_window_clear_selection() {}

  // Local output into the main display (the history listing).
  virtual void begin_local_output() {}
  virtual void print(const char* text) { (void)text; }
};

// The quiet default.
vorn_line_edit_hooks& default_line_edit_hooks();

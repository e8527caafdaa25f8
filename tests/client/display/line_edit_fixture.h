#pragma once
// An input window in a frame, with hooks that record what its input line asks
// of the main window, and helpers that hand it key events.

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vorn_input_window.h"
#include "vorn_line_edit.h"

enum { CTRL = 1, SHIFT = 2, ALT = 4, META = 8 };

struct recording_line_hooks : vorn_line_edit_hooks {
  std::vector<std::pair<std::string, int>> sent;  // (line, echo)
  std::vector<std::string> calls;
  std::map<vorn_line_edit_setting, int> settings;
  int state = 0;
  bool following = true;
  bool channel_following = true;
  bool display_selection = false;
  std::string printed;

  void process_input_command(const char* line, int echo) override { sent.emplace_back(line, echo); }
  int login_state() override { return state; }
  int get_setting(vorn_line_edit_setting which) override { return settings[which]; }
  void set_setting(vorn_line_edit_setting which, int value) override
  {
    settings[which] = value;
    calls.push_back("set " + std::to_string(which) + "=" + std::to_string(value));
  }
  void window_command(vorn_line_edit_window_command command) override
  {
    calls.push_back("window " + std::to_string(command));
  }
  void toggle_popup(int n) override { calls.push_back("popup " + std::to_string(n)); }
  bool display_is_following() override { return following; }
  void display_lock() override
  {
    following = false;
    calls.push_back("lock");
  }
  void display_unlock() override
  {
    following = true;
    calls.push_back("unlock");
  }
  void display_page_up() override { calls.push_back("page up"); }
  void display_page_down() override { calls.push_back("page down"); }
  void display_scroll_up(int lines) override { calls.push_back("scroll up " + std::to_string(lines)); }
  void display_scroll_down(int lines) override { calls.push_back("scroll down " + std::to_string(lines)); }
  bool display_selection_active() override { return display_selection; }
  void display_clear_selection() override { calls.push_back("clear display selection"); }
  bool channel_window_is_following() override { return channel_following; }
  void channel_window_set_following(bool f) override
  {
    channel_following = f;
    calls.push_back("channel follow");
  }
  void channel_window_clear_selection() override { calls.push_back("clear channel selection"); }
  void begin_local_output() override { printed += "<local>"; }
  void print(const char* text) override { printed += text; }
};

class line_edit_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // One key press and release; true when the key went on to the control.
  bool press(int code, int modifiers = 0);
  // Key down only (a held key repeats with more of these).
  bool down(int code, int modifiers = 0);
  void up(int code, int modifiers = 0);
  // Puts the text in the line and presses Enter.
  void type_and_enter(const wxString& text);
  std::string value() const;
  // Slot n of history list `list`, "<null>" for an empty slot.
  std::string slot(int list, int n) const;

  recording_line_hooks hooks;
  wxFrame* frame = nullptr;
  vorn_input_window* window = nullptr;
  vorn_line_edit* edit = nullptr;
};

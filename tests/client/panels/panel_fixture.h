#pragma once
// A frame standing in for the main window, with the glyph fonts and themes
// made and display hooks that record the command lines and focus hand-backs
// the panels ask for.

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "command_origin.h"
#include "vorn_display_hooks.h"

class vorn_embedded_window;

struct sent_line {
  std::string text;
  int echo;
  command_origin origin;
};

struct panel_recording_hooks : vorn_display_hooks {
  std::vector<sent_line> lines;
  std::vector<wxWindow*> focus_from;
  void process_input_command(const char* command, int echo, command_origin origin) override
  {
    lines.push_back({command ? command : "(null)", echo, origin});
  }
  // Answers as the main window does for its own children (it takes the
  // focus itself), without giving a test frame the focus.
  bool transfer_focus_main(wxWindow* from) override
  {
    focus_from.push_back(from);
    return true;
  }
};

class panel_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A mouse event of this type sent straight to the window's handler.
  static void mouse(wxWindow* window, wxEventType type);
  static void deliver_posted();
  std::vector<std::string> sent_texts() const;

  panel_recording_hooks hooks;
  wxFrame* frame = nullptr;
};

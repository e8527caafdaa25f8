#pragma once
// A frame to put display widgets in, with the glyph fonts made and hooks that
// record what the widgets ask of the main window.

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "vorn_display_hooks.h"
#include "vorn_textctrl.h"

class vorn_ansi_display;

struct recording_display_hooks : vorn_display_hooks {
  int url_hotlinking = 0;
  int compact = 0;
  std::string clipboard;
  std::vector<std::string> opened_urls;
  int pastes = 0;
  int status_refreshes = 0;
  int focus_transfers = 0;
  int GetUrlHotlinking() override { return url_hotlinking; }
  int GetCompactMode() override { return compact; }
  void set_clipboard_data(const char* text) override { clipboard = text; }
  void open_url(const char* url) override { opened_urls.push_back(url); }
  void middle_click_paste() override { ++pastes; }
  void refresh_status_bar() override { ++status_refreshes; }
  // Answers as the main window does, which takes the focus itself: a widget
  // that gave itself the focus in a frame that is not active would make the
  // toolkit raise the frame and take the display's keyboard focus from the
  // real-input tests of another program running at the same time.
  bool transfer_focus_main(wxWindow*) override
  {
    ++focus_transfers;
    return true;
  }
};

// Runs the event loop until the condition holds or the time-out passes;
// returns whether it held.
bool pump_until(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(30));

class display_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Width in pixels of one character of the (fixed-pitch) main font.
  int char_width() const;
  // Sizes a text display (main, channel or popup) to show `columns`
  // characters a row and `rows` rows inside its border and scroll bar.
  void size_ansi_display(vorn_ansi_display* d, int columns, int rows) const;
  // Every line's text, with "\n" where a line ended with a newline.
  static std::string all_text(vorn_textctrl& control);
  static std::vector<std::string> lines_of(vorn_textctrl& control);

  // For tests that read the real screen or move the real pointer: moves the
  // frame to the screen's bottom right, clear of the frames other test
  // programs open at the top left, and waits until it is shown.
  void move_frame_clear_of_others(int width, int height);

  recording_display_hooks hooks;
  wxFrame* frame = nullptr;
};

// The main window's focus hand-back. Giving the input line the focus while
// the main window is not the active window makes the toolkit raise the window
// and take the keyboard focus of the whole display, which would send the
// synthetic keys of the real-input tests running beside it to this window:
// so these tests run with them, one at a time.
#include "mw_input_fixture.h"

#include <wx/frame.h>

#include "vorn_ansi_display.h"
#include "vorn_display_hooks.h"
#include "vorn_status_bar.h"
#include "vorn_main_display.h"
#include "vorn_map_frame.h"
#include "vorn_popup_manager.h"
#include "vorn_popup_window.h"

namespace {

using MainWindowFocus = mw_input_test;

TEST_F(MainWindowFocus, ReturnsToTheInputLineExceptFromFloatingFrames)
{
  EXPECT_EQ(0, transfer_focus_main(nullptr));
  focus_pending = 0;
  EXPECT_EQ(1, transfer_focus_main(window->status_bar));
  EXPECT_EQ(1, focus_pending);
  window->tick();
  EXPECT_EQ(0, focus_pending);

  wxFrame* floating = new wxFrame(window, wxID_ANY, "popup", wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
  wxWindow* inside = new wxWindow(floating, wxID_ANY);
  EXPECT_EQ(0, transfer_focus_main(inside));
  EXPECT_EQ(0, focus_pending);
  floating->Destroy();
}

TEST_F(MainWindowFocus, DisplayWidgetsHandTheFocusBackThroughTheirHooks)
{
  focus_pending = 0;
  EXPECT_TRUE(display_hooks().transfer_focus_main(window->status_bar));
  EXPECT_EQ(1, focus_pending);
  window->tick();
  EXPECT_EQ(0, focus_pending);
}

// A popup window and the detached map keep the focus their children hand
// back; a vertical scroll bar (whose style has the same bit as a floating
// frame's) still hands it to the input line.
TEST_F(MainWindowFocus, PopupsAndTheMapFrameKeepTheirFocus)
{
  window->popup_manager->create_window("who\nWho\n20 5\n\n");
  vorn_popup_window* popup = window->popup_manager->find_window("who");
  ASSERT_NE(popup, nullptr);
  struct focus_case {
    const char* what;
    wxWindow* from;
    bool handed_back;
  };
  wxWindow* in_map = new wxWindow(window->map_frame, wxID_ANY);
  wxWindow* scroll_bar = nullptr;
  for (wxWindow* child : window->main_display->GetChildren())
    if (dynamic_cast<wxScrollBar*>(child))
      scroll_bar = child;
  ASSERT_NE(scroll_bar, nullptr);
  const focus_case cases[] = {
      {"popup display", popup->display, false},
      {"popup text", &popup->display->text_control(), false},
      {"map frame child", in_map, false},
      {"main display scroll bar", scroll_bar, true},
  };
  for (const focus_case& c : cases) {
    focus_pending = 0;
    EXPECT_EQ(display_hooks().transfer_focus_main(c.from), c.handed_back) << c.what;
    EXPECT_EQ(focus_pending, c.handed_back ? 1 : 0) << c.what;
  }
  in_map->Destroy();
}

}  // namespace

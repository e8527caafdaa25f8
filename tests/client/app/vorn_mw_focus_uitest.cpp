// The main window's focus hand-back. Giving the input line the focus while
// the main window is not the active window makes the toolkit raise the window
// and take the keyboard focus of the whole display, which would send the
// synthetic keys of the real-input tests running beside it to this window:
// so these tests run with them, one at a time.
#include "mw_input_fixture.h"

#include <wx/frame.h>

#include "panels_pending.h"
#include "vorn_display_hooks.h"
#include "vorn_status_bar.h"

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

}  // namespace

// Real X input through the toolkit: these tests move the pointer, so they
// never run beside each other.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

#include "display_fixture.h"
#include "vorn_ansi_display.h"
#include "vorn_text_button.h"
#include "vorn_theme.h"

namespace {

// Each test drives the real pointer. SetUp moves the frame with move_frame_clear_of_others before
// any test places widgets on it.
class RealMouse : public display_test {
protected:
  void SetUp() override
  {
    display_test::SetUp();
    move_frame_clear_of_others(350, 280);
  }
  // Ten turns of wxYield let queued paint and mouse events run before the next simulated step. It
  // is a fixed count, not a wait on a condition.
  void settle()
  {
    for (int i = 0; i < 10; ++i)
      wxYield();
  }
};

}  // namespace

TEST_F(RealMouse, DraggingOverTextPutsItOnThePrimarySelection)
{
  auto* d = new vorn_ansi_display(frame, wxID_ANY, "display");
  d->set_size(0, 0, 340, 200);
  d->display_socket_data("first line here\nsecond line\n", 29);
  settle();
  vorn_textctrl& t = d->text_control();
  const int h = t.line_height;
  const int H = t.GetClientSize().GetHeight();
  int w = 0;
  t.get_char_size(&w, nullptr);
  // "first line here" is two rows above the bottom (the empty current line
  // is on the bottom row).
  const wxPoint start = t.ClientToScreen(wxPoint(1 + 6 * w + w / 2, H - 2 * h - h / 2 - 1));
  // Both points are at the vertical middle of the third row from the bottom. Horizontally, after
  // one pixel, they are at the middle of column 6 (the 'l' of "line") and column 9 (its 'e').
  const wxPoint end = t.ClientToScreen(wxPoint(1 + 9 * w + w / 2, H - 2 * h - h / 2 - 1));
  wxUIActionSimulator sim;
  sim.MouseMove(start);
  settle();
  // There is a settle between each step, so the press, the drag and the release are handled in
  // that order.
  sim.MouseDown();
  settle();
  sim.MouseMove(end);
  settle();
  sim.MouseUp();
  // Dragging from column 6 to column 9 must put exactly "line" in the clipboard hook.
  EXPECT_TRUE(pump_until([&] { return hooks.clipboard == "line"; })) << "clipboard: " << hooks.clipboard;
  // After the release, the text control holds no mouse capture.
  EXPECT_EQ(0, t.captured);
  EXPECT_TRUE(t.has_selection());
}

TEST_F(RealMouse, ButtonFiresOnceOnThePress)
{
  build_themes();
  switch_themes();
  auto* b = new vorn_text_button(frame, wxID_ANY);
  b->set_size(20, 20, 80, 24);
  b->set_label("Press");
  int presses = 0;
  b->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++presses; });
  settle();
  wxUIActionSimulator sim;
  sim.MouseMove(b->ClientToScreen(wxPoint(40, 12)));
  settle();
  sim.MouseDown();
  // The press alone fires wxEVT_BUTTON and sets the ON state, before any release.
  EXPECT_TRUE(pump_until([&] { return presses == 1; }));
  EXPECT_EQ(VORN_BUTTON_ON, b->state);
  sim.MouseUp();
  EXPECT_TRUE(pump_until([&] { return b->state == VORN_BUTTON_NORMAL; }));
  settle();
  // The release only resets the state and does not fire a second event.
  EXPECT_EQ(1, presses);
}

/*
 * Drives vorn_text_button and vorn_command_button through mouse events in a shown frame. The tests
 * check state, hover, posted button events and drawn pictures, plus the calls vorn_button_panel
 * makes on its subclass. The fixture makes the glyph fonts and themes and installs recording_hooks
 * before switching themes. That way, the buttons' requests to the main window (click sound, focus,
 * display unlock, input commands) land in counters the tests read. Button events are posted rather
 * than handled at once, so tests call deliver_posted before counting presses or commands.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "pixel_fixture.h"
#include "user_events.h"
#include "drawn_picture.h"
#include "vorn_button_panel.h"
#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"
#include "vorn_text_button.h"
#include "vorn_theme.h"

namespace {

// Hooks the buttons call on the main window, each call counted or recorded. theme starts at 90,
// the grey look the drawing tests expect.
struct recording_hooks : vorn_display_hooks {
  int theme = 90;
  int clicks = 0;
  int focus_transfers = 0;
  int unlocks = 0;
  std::vector<std::string> commands;
  std::vector<command_origin> origins;
  int GetCurrentTheme() override { return theme; }
  void play_click_sound() override { ++clicks; }
  bool transfer_focus_main(wxWindow*) override
  {
    ++focus_transfers;
    return true;
  }
  void process_input_command(const char* command, int echo, command_origin origin) override
  {
    // Every command a button sends must come with echo 1.
    EXPECT_EQ(1, echo);
    commands.push_back(command);
    origins.push_back(origin);
  }
  void display_unlock() override { ++unlocks; }
};

// Counts the button events that reach the button's own handler.
class counting_button : public vorn_text_button {
public:
  // The button event must come from this button with id 0, although the button was made with
  // wxID_ANY.
  counting_button(wxWindow* parent) : vorn_text_button(parent, wxID_ANY)
  {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
      ++presses;
      EXPECT_EQ(0, e.GetId());
      EXPECT_EQ(this, e.GetEventObject());
    });
  }
  int presses = 0;
};

class Buttons : public ::testing::Test {
protected:
  void SetUp() override
  {
    create_glyph_fonts(8);
    build_themes();
    set_display_hooks(&hooks);
    // switch_themes reads the current theme through the hooks, so they are set first; the
    // theme-change test relies on that.
    switch_themes();
    frame = new wxFrame(nullptr, wxID_ANY, "t", wxDefaultPosition, wxSize(300, 200));
    frame->Show(true);
  }
  void TearDown() override
  {
    // Destroy defers the frame's deletion. ProcessIdle runs it while the hooks are still
    // installed, and only then are they removed.
    frame->Destroy();
    wxTheApp->ProcessIdle();
    set_display_hooks(nullptr);
  }
  void mouse(vorn_image_button* b, wxEventType type) { send_mouse_event(b, type); }
  void deliver_posted() { wxTheApp->ProcessPendingEvents(); }
  vorn_bitmap shown_picture(vorn_image_button* b) { return drawn_picture(*b); }

  recording_hooks hooks;
  wxFrame* frame = nullptr;
};

}  // namespace

TEST_F(Buttons, PressFiresOnceOnTheDownAndDragOffReleases)
{
  auto* b = new counting_button(frame);
  b->set_size(0, 0, 60, 20);
  mouse(b, wxEVT_ENTER_WINDOW);
  EXPECT_EQ(1, b->hover);
  // The press happens on the down: state turns ON and an event is posted.
  mouse(b, wxEVT_LEFT_DOWN);
  EXPECT_EQ(VORN_BUTTON_ON, b->state);
  EXPECT_EQ(0, b->presses);  // posted, not yet handled
  deliver_posted();
  EXPECT_EQ(1, b->presses);
  EXPECT_EQ(1, hooks.clicks);
  // Leaving while pressed drops the state back to normal, so the later release fires nothing and
  // presses stays 1.
  mouse(b, wxEVT_LEAVE_WINDOW);
  EXPECT_EQ(VORN_BUTTON_NORMAL, b->state);
  EXPECT_EQ(0, b->hover);
  mouse(b, wxEVT_LEFT_UP);
  deliver_posted();
  EXPECT_EQ(1, b->presses);
}

TEST_F(Buttons, ToggleFlipsOnAnyButtonAndEndsWhereItStarted)
{
  auto* b = new counting_button(frame);
  // Each down flips the state and posts a press, whichever mouse button is used. Left, right,
  // left, left is four presses, and the even number of flips ends at normal; the left up changes
  // nothing.
  b->toggle = 1;
  mouse(b, wxEVT_LEFT_DOWN);
  mouse(b, wxEVT_LEFT_UP);
  EXPECT_EQ(VORN_BUTTON_ON, b->state);
  mouse(b, wxEVT_RIGHT_DOWN);
  EXPECT_EQ(VORN_BUTTON_NORMAL, b->state);
  mouse(b, wxEVT_LEFT_DOWN);
  mouse(b, wxEVT_LEFT_DOWN);
  EXPECT_EQ(VORN_BUTTON_NORMAL, b->state);
  deliver_posted();
  EXPECT_EQ(4, b->presses);
}

TEST_F(Buttons, DisabledButtonIgnoresTheMouse)
{
  auto* b = new counting_button(frame);
  b->set_enabled(false);
  mouse(b, wxEVT_ENTER_WINDOW);
  mouse(b, wxEVT_LEFT_DOWN);
  deliver_posted();
  EXPECT_EQ(0, b->hover);
  EXPECT_EQ(VORN_BUTTON_DISABLED, b->state);
  EXPECT_EQ(0, b->presses);
  EXPECT_EQ(0, hooks.clicks);
}

TEST_F(Buttons, GreyHighlightedNormalLookHasBevelAndWhiteLabel)
{
  auto* b = new counting_button(frame);
  b->set_size(0, 0, 60, 20);
  b->set_label("Go");
  // Theme 90, highlighted and normal: fill 80, with a light 168 bevel on the top and left edges
  // and a dark 40 bevel on the right and bottom.
  vorn_bitmap look = shown_picture(b);
  EXPECT_EQ(rgb(80, 80, 80), rgb_at(look, 0, 0));  // corner keeps the fill
  EXPECT_EQ(rgb(168, 168, 168), rgb_at(look, 0, 5));
  EXPECT_EQ(rgb(168, 168, 168), rgb_at(look, 10, 1));
  EXPECT_EQ(rgb(40, 40, 40), rgb_at(look, 59, 5));
  EXPECT_EQ(rgb(40, 40, 40), rgb_at(look, 10, 18));
  EXPECT_EQ(rgb(80, 80, 80), rgb_at(look, 4, 10));
  // The label is drawn in white, centred: some label pixel near the middle
  // is brighter than the fill, none at the left edge area.
  int bright = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x)
      bright += pixel_at(look, x, y)[0] > 200 && pixel_at(look, x, y)[0] == pixel_at(look, x, y)[2];
  EXPECT_GT(bright, 0);

  // Without highlight the fill darkens to 48; theme 1 turns it to (0, 0, 48).
  b->set_highlight(0);
  look = shown_picture(b);
  EXPECT_EQ(rgb(48, 48, 48), rgb_at(look, 4, 10));
  hooks.theme = 1;
  switch_themes();
  // Rebuilt so that the picture uses theme 1's colours.
  b->build_bitmaps();
  look = shown_picture(b);
  EXPECT_EQ(rgb(0, 0, 48), rgb_at(look, 4, 10));
}

TEST_F(Buttons, StatesAndHoverPickTheirBitmapsAndFlashDrawsABorder)
{
  auto* b = new counting_button(frame);
  b->set_size(0, 0, 40, 16);
  b->set_label("x");
  b->set_enabled(false);
  // Fill at (5, 8): disabled 32, hovered 64 with a 128 border at the left edge, and ON 32 again.
  EXPECT_EQ(rgb(32, 32, 32), rgb_at(shown_picture(b), 5, 8));
  b->set_enabled(true);
  mouse(b, wxEVT_ENTER_WINDOW);
  vorn_bitmap hovered = shown_picture(b);
  EXPECT_EQ(rgb(64, 64, 64), rgb_at(hovered, 5, 8));
  EXPECT_EQ(rgb(128, 128, 128), rgb_at(hovered, 0, 5));  // hover border
  b->set_state(VORN_BUTTON_ON);
  EXPECT_EQ(rgb(32, 32, 32), rgb_at(shown_picture(b), 5, 8));
  // Showing the button clears hover, and the ON picture stays.
  b->Show(true);
  EXPECT_EQ(0, b->hover);
  EXPECT_EQ(rgb(32, 32, 32), rgb_at(shown_picture(b), 5, 8));

  // start_flash sets flash_count to 16; at that even count the border at the left edge is black.
  b->start_flash();
  EXPECT_EQ(16, b->flash_count);
  vorn_bitmap even = shown_picture(b);
  EXPECT_EQ(vorn_color_black, rgb_at(even, 0, 5));
  // Ten 20 ms ticks, 200 ms in all, take the count down by one to 15, and the odd count shows a
  // white border.
  for (int i = 0; i < 10; ++i)
    vorn_embedded_window::animate_all(20);
  EXPECT_EQ(15, b->flash_count);
  EXPECT_EQ(vorn_color_white, rgb_at(shown_picture(b), 0, 5));
  b->stop_animation();
}

TEST_F(Buttons, LabelsAreCutToWhatFitsAndTo400Characters)
{
  auto* b = new counting_button(frame);
  std::string long_label(500, 'a');
  // A 500-character label is cut to 400, and a null label reads back as the empty string.
  b->set_label(long_label.c_str());
  EXPECT_EQ(400u, std::string(b->label()).size());
  b->set_label(nullptr);
  EXPECT_STREQ("", b->label());

  // A one-character label too wide for the button still shows its character.
  b->set_size(0, 0, 3, 16);
  b->set_label("W");
  EXPECT_EQ(1, vorn_bitmap::fit_text_to_width(*button_font_large, "W", 3));
}

TEST_F(Buttons, CommandButtonSendsItsCommandUnlessDisabled)
{
  auto* c = new vorn_command_button(frame);
  EXPECT_EQ(VORN_BUTTON_DISABLED, c->state);
  wxCommandEvent click(wxEVT_BUTTON, 0);
  click.SetEventObject(c);
  // A click handled while disabled sends no command but still hands focus to the main window and
  // unlocks the display, once each.
  c->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(hooks.commands.empty());
  EXPECT_EQ(1, hooks.focus_transfers);
  EXPECT_EQ(1, hooks.unlocks);

  // set takes the label, the command, whether the button is enabled and who chose the command. A
  // left down then sends "look around" and moves focus again.
  c->set("Look", "look around", true, COMMAND_FROM_SERVER);
  EXPECT_STREQ("Look", c->label());
  mouse(c, wxEVT_LEFT_DOWN);
  deliver_posted();
  EXPECT_EQ((std::vector<std::string>{"look around"}), hooks.commands);
  EXPECT_EQ(2, hooks.focus_transfers);
  // The button passes on who chose its command.
  c->set("Quit", "//quit", true, COMMAND_FROM_USER);
  mouse(c, wxEVT_LEFT_DOWN);
  deliver_posted();
  // The origins record both presses in order.
  EXPECT_EQ((std::vector<command_origin>{COMMAND_FROM_SERVER, COMMAND_FROM_USER}), hooks.origins);

  // reset empties the command and disables the button again.
  c->reset();
  EXPECT_STREQ("", c->command());
  EXPECT_EQ(VORN_BUTTON_DISABLED, c->state);
}

TEST_F(Buttons, PanelStoresItsRectangleThenLaysOut)
{
  // Records the calls vorn_button_panel makes on its subclass, with x and w as layout sees them.
  struct row : vorn_button_panel {
    using vorn_button_panel::vorn_button_panel;
    std::vector<std::string> calls;
    void show(bool s) override { calls.push_back(s ? "show" : "hide"); }
    void layout() override { calls.push_back("layout " + std::to_string(x) + "," + std::to_string(w)); }
    void restyle() override {}
  } panel(frame);
  // A new panel is 10 wide and shown.
  EXPECT_EQ(10, panel.w);
  EXPECT_EQ(1, panel.shown);
  panel.set_rect(5, 6, 70, 8);
  panel.set_shown(false);
  // set_rect stores x 5 and w 70 before it calls layout, and set_shown(false) calls show(false)
  // and clears shown.
  EXPECT_EQ((std::vector<std::string>{"layout 5,70", "hide"}), panel.calls);
  EXPECT_EQ(0, panel.shown);
}

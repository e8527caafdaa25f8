// The automap in the main window: docked in each layout, floating in the
// map frame (which keeps its place while hidden), closed from its frame,
// zoomed from the configuration, and fed by the server's tags.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include "client_test_configuration.h"
#include "dconfig.h"
#include "map_update_text.h"
#include "temp_dir.h"
#include "vorn_automap.h"
#include "vorn_main_display.h"
#include "vorn_map_frame.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"
#include "wait_until.h"

namespace {

class automap_docking_test : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The configuration directory and both service hooks are set before the window is constructed,
    // so the window starts with the test settings and hooks already in place.
    begin_test_configuration(config_dir.path());
    // Every command line the window sends is recorded in sent; the lambda captures this, and sent
    // lives as long as the fixture.
    mw_services().send_command = [this](const char* line) { sent.push_back(line); };
    // The window is told it is always connected, so nothing it does waits on a real server.
    mw_services().is_connected = [] { return true; };
    window = new vorn_mw();
    window->Show();
  }
  void TearDown() override
  {
    // The window is not deleted here; its teardown is left to end_main_window_test.
    end_main_window_test();
  }
  void set_docked(int docked)
  {
    // The setting alone moves nothing: relayout_windows applies it at once, so the checks that
    // follow can read parents, positions and sizes straight away.
    DConfig::SetAutomapDocked(docked);
    window->relayout_windows();
  }
  bool settle_until(const std::function<bool()>& condition)
  {
    // Polls for up to 30 seconds, and wxYield runs pending events before each check, because a
    // frame's Move or Show may only appear in GetPosition after those events have been handled.
    return wait_until(
        [&] {
          wxYield();
          return condition();
        },
        std::chrono::seconds(30));
  }
  // The length comes from strlen, so data must be NUL-terminated; an empty string gives a length
  // of 0.
  void tag(const char* word, const char* data) { window->process_tagged_data(word, data, int(strlen(data))); }

  temp_dir config_dir;
  vorn_mw* window = nullptr;
  std::vector<std::string> sent;
};

}  // namespace

TEST_F(automap_docking_test, docked_in_the_left_column_floating_in_its_frame_and_back)
{
  DConfig::SetCurrentLayout(1);
  set_docked(1);
  vorn_automap* map = window->automap;
  EXPECT_EQ(map->GetParent(), window);
  EXPECT_FALSE(window->map_frame->IsShown());
  EXPECT_EQ(map->GetPosition(), wxPoint(2, 2));
  EXPECT_EQ(map->GetSize(), wxSize(167, 188));

  set_docked(0);
  EXPECT_EQ(map->GetParent(), window->map_frame);
  EXPECT_TRUE(window->map_frame->IsShown());
  EXPECT_EQ(window->map_frame->GetClientSize(), map->GetSize());
  EXPECT_EQ(map->GetPosition(), wxPoint(0, 0));
  EXPECT_EQ(window->map_frame->GetTitle(), "Yorvane Map");

  // The frame keeps its place across docking and undocking.
  window->map_frame->Move(300, 250);
  // An assertion because the rest of the test compares against this place; if the move never took
  // effect, those comparisons would mean nothing.
  ASSERT_TRUE(settle_until([&] { return window->map_frame->GetPosition() == wxPoint(300, 250); }));
  set_docked(1);
  EXPECT_FALSE(window->map_frame->IsShown());
  EXPECT_EQ(map->GetParent(), window);
  set_docked(0);
  EXPECT_TRUE(window->map_frame->IsShown());
  EXPECT_TRUE(settle_until([&] { return window->map_frame->GetPosition() == wxPoint(300, 250); }))
      << window->map_frame->GetPosition().x << "," << window->map_frame->GetPosition().y;

  // A zoom resizes the floating frame with the panel.
  window->set_automap_zoom(13);
  // Zoom 13 gives a client area of 18 * 13 + 5 = 239 by 18 * 13 + 26 = 260, and the floating frame
  // follows the panel's new size.
  EXPECT_EQ(map->GetClientSize(), wxSize(18 * 13 + 5, 18 * 13 + 26));
  EXPECT_EQ(window->map_frame->GetClientSize(), map->GetSize());
  EXPECT_EQ(DConfig::GetAutomapSize(), 13);
}

TEST_F(automap_docking_test, closing_the_frame_turns_the_map_off_and_keeps_the_frame)
{
  set_docked(0);
  window->map_frame->Move(220, 180);
  ASSERT_TRUE(settle_until([&] { return window->map_frame->GetPosition() == wxPoint(220, 180); }));
  window->map_frame->Close();
  EXPECT_EQ(DConfig::GetAutomapDisplay(), 0);
  EXPECT_FALSE(window->map_frame->IsShown());
  EXPECT_FALSE(window->automap->IsShown());
  EXPECT_FALSE(window->menu_bar->IsChecked(69));
  // wxWidgets lists windows awaiting deletion in wxPendingDelete, so the frame's absence there
  // shows that Close only hid it.
  EXPECT_FALSE(wxPendingDelete.Member(window->map_frame)) << "the frame is only hidden";

  // Turning the map on again shows the same frame, still at the place it had before it was closed.
  window->set_automap_enabled(1);
  EXPECT_TRUE(window->map_frame->IsShown());
  EXPECT_TRUE(window->automap->IsShown());
  EXPECT_TRUE(settle_until([&] { return window->map_frame->GetPosition() == wxPoint(220, 180); }));
}

TEST_F(automap_docking_test, embedded_layout_puts_the_map_over_the_text_while_playing)
{
  DConfig::SetCurrentLayout(0);
  set_docked(1);
  vorn_automap* map = window->automap;
  vorn_textctrl& text = window->main_display->text_control();
  EXPECT_EQ(map->GetParent(), &text);
  EXPECT_FALSE(map->IsShown()) << "not while logged out";
  tag("login", "");
  EXPECT_TRUE(map->IsShown());
  // The map sits two cells in from the text's right edge and two cells down from its top; for
  // example, with a text 800 wide, a map 239 wide and cells of 9, it would sit at (543, 18).
  const int c2 = 2 * map->renderer->cell_size();
  EXPECT_EQ(map->GetPosition(), wxPoint(text.GetSize().GetWidth() - map->GetSize().GetWidth() - c2, c2));
}

TEST_F(automap_docking_test, tags_reach_the_map_and_a_closed_connection_resets_it)
{
  tag("login", "");
  tag("areaname", "Harbour");
  EXPECT_STREQ(window->automap->area_name.text, "Harbour");
  tag("combat", "");
  EXPECT_EQ(window->automap->combat, 1);
  tag("ncombat", "");
  EXPECT_EQ(window->automap->combat, 0);

  vorn_automap_renderer& r = *window->automap->renderer;
  // The second word sets the exits mask, a lone first word leaves it unchanged, and a malformed
  // word clears it, along with the window's direction_exits.
  tag("dirs", "on BB");
  EXPECT_EQ(r.exits_mask, 33);
  tag("dirs", "on");
  EXPECT_EQ(r.exits_mask, 33) << "no second word: the mask stays";
  tag("dirs", "on a!");
  EXPECT_EQ(r.exits_mask, 0) << "a malformed word is no exit at all";
  EXPECT_EQ(window->direction_exits, 0);

  // One room north of the player, at (11, 1).
  map_update_text update;
  update.room(11, 1, 5, 1, 5);
  tag("map", update.text().c_str());
  EXPECT_TRUE(r.grid().room_present(11, 1));
  tag("walkfail", "3");
  EXPECT_EQ(r.motion().offset_x, -6);

  // The server's configuration word flashes the map's frame.
  window->config_cmd_process("automap flash");
  EXPECT_EQ(window->automap->flash_count, 16);

  // The area name is set again just before the close, so its reset to length 0 is observable here.
  window->automap->set_area_name("Harbour");
  window->handle_connection_closed("test");
  EXPECT_EQ(window->automap->area_name.length, 0);
  EXPECT_FALSE(r.grid().room_present(11, 1));
  EXPECT_FALSE(r.is_animating());
}

// A scripted walk against the test game server: the server's "map" tags
// slide the map, "walkfail" nudges it, "areaname" and "combat" change its
// header, and a click on the compass sends the direction to the game.
#include "client_test_configuration.h"
#include "user_events.h"
#include "map_update_text.h"
#include "networked_main_window.h"
#include "vorn_automap.h"
#include "vorn_mw.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <string>

namespace {

// One update with a room (terrain 5, key `key`) in the centre, its line
// feeds escaped for the server's "send" command.
std::string map_update(char scroll, int key)
{
  map_update_text update;
  update.scroll = scroll;
  update.room(11, 11, 5, 1, key);
  std::string escaped;
  for (char c : update.text())
    escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  return escaped;
}

class AutomapWalk : public networked_main_window {
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(networked_main_window::SetUp());
    window->Show();
  }
  void send_tag(const std::string& word, const std::string& data)
  {
    server.command("send ;s" + word + ";" + data + ";e" + word + ";");
  }
  void mouse(wxEventType type, int x, int y) { send_mouse_event(window->automap->renderer, type, wxPoint(x, y)); }
};

}  // namespace

TEST_F(AutomapWalk, TheMapFollowsTheWalkAndTheCompassSendsDirections)
{
  log_in("Walker");
  vorn_automap_renderer& r = *window->automap->renderer;
  const int c = r.cell_size();

  send_tag("areaname", "Market Square");
  send_tag("map", map_update('@', 1));
  ASSERT_TRUE(tick_until([&] { return r.grid().value(11, 11, 2) == 1; }));
  ASSERT_TRUE(tick_until([&] { return std::string(window->automap->area_name.text) == "Market Square"; }));

  // A step north: the new map starts two cells lower and slides up.
  int highest = 0;
  send_tag("map", map_update('A', 2));
  ASSERT_TRUE(tick_until([&] {
    highest = std::max(highest, r.motion().offset_y);
    return r.grid().value(11, 11, 2) == 2 && !r.is_animating();
  }));
  EXPECT_GT(highest, 0);
  EXPECT_LE(highest, 2 * c);

  // Two steps east in a row: the second waits for the first slide.
  send_tag("map", map_update('B', 3) );
  send_tag("map", map_update('B', 4));
  ASSERT_TRUE(tick_until([&] { return r.grid().value(11, 11, 2) == 4 && !r.is_animating(); }));

  // A step into a wall: the map is nudged west and comes back.
  int lowest_x = 0;
  send_tag("walkfail", "3");
  ASSERT_TRUE(tick_until([&] {
    lowest_x = std::min(lowest_x, r.motion().offset_x);
    return lowest_x < 0 && !r.is_animating();
  }));

  send_tag("combat", "");
  ASSERT_TRUE(tick_until([&] { return window->automap->combat == 1; }));
  send_tag("ncombat", "");
  ASSERT_TRUE(tick_until([&] { return window->automap->combat == 0; }));

  // The exits come with "dirs"; a click on the north arrow sends "north".
  send_tag("dirs", "on AB");
  ASSERT_TRUE(tick_until([&] { return r.exits_mask == 1; }));
  const int a = r.view_size() / 2;
  mouse(wxEVT_ENTER_WINDOW, a, a - 40);
  mouse(wxEVT_LEFT_DOWN, a, a - 40);
  EXPECT_GE(wait_for_server("packet 4352 north\\n"), 0) << server.all_lines();
  mouse(wxEVT_LEFT_DOWN, r.view_size() - 1, 1);
  EXPECT_GE(wait_for_server("packet 4352 up\\n"), 0) << server.all_lines();
}

// The automap panel and its renderer as a window: sizes and zoom, the
// header, the tags' effects through the renderer, the compass clicks and
// the hover across a logout.

#include <gtest/gtest.h>
#include <wx/app.h>

#include "automap_compass.h"
#include "user_events.h"
#include "automap_fixture.h"
#include "vorn_automap.h"
#include "vorn_glyph_font.h"
#include "vorn_map_frame.h"
#include "distinct_theme.h"
#include "pixel_fixture.h"

#include <algorithm>

namespace {

class automap_panel_test : public automap_test {
protected:
  // The panel is parented to the fixture's frame and is destroyed with it in TearDown.
  vorn_automap* make_panel()
  {
    panel = new vorn_automap(frame, wxID_ANY, "main automap");
    return panel;
  }
  wxImage header()
  {
    // Renders the whole client area, frame and header included, through repaint_internal into a
    // bitmap of the panel's client size.
    vorn_bitmap bitmap(panel->GetClientSize().GetWidth(), panel->GetClientSize().GetHeight());
    panel->repaint_internal(bitmap);
    return image_of(bitmap);
  }
  // Whether any pixel of the header rows, between x0 and x1, is of the
  // text's kind: white text blends to greys, the combat red stays reddish.
  static bool whitish(const vorn_rgb& c) { return c.red > 150 && c.red == c.green && c.green == c.blue; }
  static bool reddish(const vorn_rgb& c) { return c.red > 150 && c.red > c.green + 60 && c.green == c.blue; }
  bool header_has(const wxImage& image, bool (*kind)(const vorn_rgb&), int x0 = 1, int x1 = -1)
  {
    // By default the scan stops at width - 2, which keeps the frame columns 0 and width - 1 out of
    // it; rows 1 to 20 are the header.
    if (x1 < 0)
      x1 = image.GetWidth() - 2;
    for (int y = 1; y <= 20; ++y)
      for (int x = x0; x <= x1; ++x)
        if (kind(colour_at(image, x, y)))
          return true;
    return false;
  }
  // Events go to the renderer child, where the compass clicks and hover are handled.
  void mouse(wxEventType type, int x, int y) { send_mouse_event(panel->renderer, type, wxPoint(x, y)); }
  vorn_automap* panel = nullptr;
};

}  // namespace

TEST_F(automap_panel_test, sizes_follow_the_cell_size_and_zoom_stays_in_bounds)
{
  hooks.automap_size = 9;
  make_panel();
  // At cell size 9 the view is 18 * 9 + 3 = 165. It sits at (1, 22), leaving 22 on top for frame
  // and header and 1 on each other side: 167 by 188.
  EXPECT_EQ(panel->renderer->view_size(), 165);
  EXPECT_EQ(panel->GetClientSize(), wxSize(167, 188));
  EXPECT_EQ(panel->renderer->GetPosition(), wxPoint(1, 22));
  EXPECT_EQ(panel->renderer->GetSize(), wxSize(165, 165));
  EXPECT_EQ(panel->preferred_width(), 167);

  struct row {
    const char* what;
    void (*action)(vorn_automap&);
    int cell_size;
  };
  // Requests are held odd and within 5 to 49. An even 6, 8 or 12 becomes 7, 9 or 13, each zoom
  // step is 2, and 1, -7 and 400 clamp to the ends.
  const row rows[] = {
      {"set_zoom 8", [](vorn_automap& p) { p.set_zoom(8); }, 9},
      {"set_zoom 12", [](vorn_automap& p) { p.set_zoom(12); }, 13},
      {"zoom_in", [](vorn_automap& p) { p.zoom_in(); }, 15},
      {"set_zoom 6", [](vorn_automap& p) { p.set_zoom(6); }, 7},
      {"zoom_out", [](vorn_automap& p) { p.zoom_out(); }, 5},
      {"zoom_out at 5", [](vorn_automap& p) { p.zoom_out(); }, 5},
      {"set_zoom 1", [](vorn_automap& p) { p.set_zoom(1); }, 5},
      {"set_zoom 400", [](vorn_automap& p) { p.set_zoom(400); }, 49},
      {"zoom_in at the top", [](vorn_automap& p) { p.zoom_in(); }, 49},
      {"set_zoom -7", [](vorn_automap& p) { p.set_zoom(-7); }, 5},
  };
  for (const row& r : rows) {
    r.action(*panel);
    EXPECT_EQ(panel->renderer->cell_size(), r.cell_size) << r.what;
    EXPECT_EQ(hooks.automap_size, r.cell_size) << r.what << ": stored in the configuration";
    // The panel size follows the cell size by the same formula as at size 9. The renderer's
    // picture is 23 cells plus 1 wide, wider than the 18-cell view.
    const int v = 18 * r.cell_size + 3;
    EXPECT_EQ(panel->GetClientSize(), wxSize(v + 2, v + 23)) << r.what;
    EXPECT_EQ(panel->renderer->picture().GetWidth(), 23 * r.cell_size + 1) << r.what;
  }
}

TEST_F(automap_panel_test, a_stored_size_out_of_bounds_is_held_in_them_from_the_start)
{
  // Out-of-range stored sizes are checked at construction, before any zoom call.
  for (int stored : {400, 6, 0, 52}) {
    hooks.automap_size = stored;
    vorn_automap* p = new vorn_automap(frame, wxID_ANY, "m");
    const int c = p->renderer->cell_size();
    EXPECT_EQ(c % 2, 1) << stored;
    EXPECT_GE(c, 5) << stored;
    EXPECT_LE(c, 49) << stored;
    EXPECT_LE(p->GetClientSize().GetHeight(), 1080) << stored;
    p->Destroy();
  }
}

TEST_F(automap_panel_test, header_shows_map_area_name_or_combat)
{
  make_panel();
  // Logged out, the header shows "  Map  " even with combat set, and centred, so nothing white
  // falls in x 1 to 20.
  hooks.state = 0;
  panel->set_area_name("The Old Quarter");
  panel->set_combat("");
  wxImage h = header();
  EXPECT_TRUE(header_has(h, whitish)) << "  Map  ";
  EXPECT_FALSE(header_has(h, whitish, 1, 20)) << "  Map  is centred";
  EXPECT_FALSE(header_has(h, reddish)) << "combat shows only once playing";

  hooks.state = 2;
  // Once playing, combat shows in red; after clear_combat, the area name is drawn from x = 4.
  EXPECT_TRUE(header_has(header(), reddish));
  panel->clear_combat("");
  h = header();
  EXPECT_FALSE(header_has(h, reddish));
  EXPECT_TRUE(header_has(h, whitish, 4, 10)) << "the area name starts at the left";

  const std::string long_name(7000, 'n');
  panel->set_area_name(long_name.c_str());
  // Names are cut to 5999 characters, and a null name is stored as "(null)".
  EXPECT_EQ(std::string(panel->area_name.text), long_name.substr(0, 5999));
  panel->set_area_name(nullptr);
  EXPECT_STREQ(panel->area_name.text, "(null)");

  panel->set_combat("");
  // reset clears both the combat flag and the area name.
  panel->reset();
  EXPECT_EQ(panel->combat, 0);
  EXPECT_EQ(panel->area_name.length, 0);
}

TEST_F(automap_panel_test, frame_lines_and_flash)
{
  make_panel();
  const wxImage normal = header();
  const int w = normal.GetWidth(), h = normal.GetHeight();
  // The frame colour is read from the top edge. It must match the other three edges and row 21
  // under the header, while the corner pixel stays black.
  const vorn_rgb frame_colour = colour_at(normal, 5, 0);
  EXPECT_EQ(colour_at(normal, 5, h - 1), frame_colour);
  EXPECT_EQ(colour_at(normal, 0, 5), frame_colour);
  EXPECT_EQ(colour_at(normal, w - 1, 5), frame_colour);
  EXPECT_EQ(colour_at(normal, 5, 21), frame_colour);
  EXPECT_EQ(colour_at(normal, 0, 0), (vorn_rgb{0, 0, 0}));
  panel->start_flash();
  // start_flash sets the count to 16, drawn black. Ten callbacks of 20 lower it by one to 15,
  // drawn white, and 150 more bring it to 0, where the theme's frame colour returns.
  EXPECT_EQ(colour_at(header(), 5, 0), (vorn_rgb{0, 0, 0})) << "count 16: black";
  for (int i = 0; i < 10; ++i)
    panel->animation_callback(20);
  EXPECT_EQ(panel->flash_count, 15);
  EXPECT_EQ(colour_at(header(), 5, 0), (vorn_rgb{255, 255, 255})) << "count 15: white";
  for (int i = 0; i < 150; ++i)
    panel->animation_callback(20);
  EXPECT_EQ(panel->flash_count, 0);
  EXPECT_EQ(colour_at(header(), 5, 0), frame_colour);
  EXPECT_TRUE(panel->on_animation_list()) << "the panel never leaves the animation list";
}

TEST_F(automap_panel_test, updates_during_a_scroll_wait_and_raise_the_backlog)
{
  make_panel();
  vorn_automap_renderer& r = *panel->renderer;
  map_text_builder first;
  first.scroll = 'A';
  first.room(11, 11, 5, 0, 1);
  r.map_data(first.text().c_str(), int(first.text().size()));
  // Scroll A starts a slide from 18, so the four maps after it wait in the queue and the grid
  // keeps key 1.
  EXPECT_EQ(r.motion().offset_y, 18);
  for (int key = 2; key <= 5; ++key) {
    map_text_builder next;
    next.scroll = 'B';
    next.room(11, 11, 5, 0, key);
    r.map_data(next.text().c_str(), int(next.text().size()));
  }
  EXPECT_EQ(r.queued(), 4);
  EXPECT_EQ(r.grid().value(11, 11, ROOM_KEY), 1) << "still the first map";
  int steps = 0, highest_backlog = 0;
  // The 200-step cap ends the loop if the motion never settles.
  while (r.motion().active && steps < 200) {
    panel->animation_callback(20);
    // The largest backlog seen shows that the waiting maps sped the slide up.
    highest_backlog = std::max(highest_backlog, r.motion().backlog);
    ++steps;
  }
  EXPECT_EQ(r.queued(), 0);
  EXPECT_EQ(r.grid().value(11, 11, ROOM_KEY), 5) << "the last map shows in the end";
  EXPECT_GE(highest_backlog, 1);
  EXPECT_EQ(r.motion().backlog, 0);
  EXPECT_FALSE(r.is_animating());
}

// A speedwalk of 30 steps sends 30 maps while the first still slides: every
// one of them is shown in turn, each sliding in, none lost on the way.
TEST_F(automap_panel_test, every_map_of_a_long_speedwalk_slides_in_turn)
{
  make_panel();
  vorn_automap_renderer& r = *panel->renderer;
  const int walk = 30;
  for (int key = 1; key <= walk; ++key) {
    map_text_builder step;
    step.scroll = 'B';
    step.room(11, 11, 5, 0, key);
    r.map_data(step.text().c_str(), int(step.text().size()));
  }
  // Only the first map is shown at once; the other 29 wait.
  EXPECT_EQ(r.queued(), walk - 1);
  std::vector<int> shown{r.grid().value(11, 11, ROOM_KEY)};
  int slid_in = r.is_animating() ? 1 : 0;
  for (int steps = 0; r.motion().active && steps < 5000; ++steps) {
    panel->animation_callback(20);
    const int key = r.grid().value(11, 11, ROOM_KEY);
    // Each change of the centre key is a newly shown map. It counts as slid in when an offset is
    // still nonzero at that moment.
    if (key != shown.back()) {
      shown.push_back(key);
      slid_in += r.motion().offset_x != 0 || r.motion().offset_y != 0;
    }
  }
  std::vector<int> every_step;
  for (int key = 1; key <= walk; ++key)
    every_step.push_back(key);
  EXPECT_EQ(shown, every_step);
  EXPECT_EQ(slid_in, walk);
  EXPECT_EQ(r.queued(), 0);
}

TEST_F(automap_panel_test, walk_fail_bumps_and_comes_back)
{
  make_panel();
  vorn_automap_renderer& r = *panel->renderer;
  // An '@' update starts no slide, so the nudge below is not refused the way it is during a
  // scroll.
  r.display_socket_data("@");
  r.walk_fail("1");
  EXPECT_EQ(hooks.bumps, 1);
  // Direction 1 moves x by 6 and plays one bump; each callback of 20 takes 3 back.
  EXPECT_EQ(r.motion().offset_x, 6);
  panel->animation_callback(20);
  EXPECT_EQ(r.motion().offset_x, 3);
  panel->animation_callback(20);
  EXPECT_EQ(r.motion().offset_x, 0);
  // Refused directions play no bump.
  r.walk_fail("9");
  r.walk_fail("x");
  r.walk_fail(nullptr);
  EXPECT_EQ(hooks.bumps, 1);
  // A map that arrives during the nudge waits for it.
  r.walk_fail("2");
  r.map_data("A", 1);
  EXPECT_EQ(r.queued(), 1);
  // reset drops the waiting map and ends the nudge.
  panel->reset();
  EXPECT_EQ(r.queued(), 0);
  EXPECT_FALSE(r.is_animating());
}

TEST_F(automap_panel_test, compass_clicks_send_direction_words_with_echo)
{
  make_panel();
  // a is the view's centre. The rows hit the dead zone, the top-right and bottom-right corners,
  // and three wedges 40 from the centre.
  const int v = panel->renderer->view_size(), a = v / 2;
  struct row {
    int x, y;
    const char* word;
  };
  const row rows[] = {
      {a, a, nullptr},   {a + 10, a - 10, nullptr}, {v - 1, 1, "up"},      {v - 1, v - 1, "down"},
      {a + 40, a, "east"}, {a, a - 40, "north"},    {a - 40, a + 40, "southwest"},
  };
  for (const row& r : rows) {
    hooks.commands.clear();
    mouse(wxEVT_LEFT_DOWN, r.x, r.y);
    if (!r.word) {
      EXPECT_TRUE(hooks.commands.empty()) << r.x << "," << r.y;
      continue;
    }
    ASSERT_EQ(hooks.commands.size(), 1u) << r.word;
    EXPECT_EQ(hooks.commands[0], r.word);
    EXPECT_EQ(hooks.echoes[0], 1) << "echoed like a typed command";
    EXPECT_EQ(hooks.origins[0], COMMAND_FROM_USER);
  }
  hooks.state = 0;
  hooks.commands.clear();
  mouse(wxEVT_LEFT_DOWN, v - 1, 1);
  EXPECT_TRUE(hooks.commands.empty()) << "nothing while not playing";
}

TEST_F(automap_panel_test, hover_follows_the_mouse_and_ends_with_the_game)
{
  make_panel();
  vorn_automap_renderer& r = *panel->renderer;
  const int v = r.view_size();
  // Entering sets hover and the direction under the mouse at once, and each motion updates the
  // direction.
  mouse(wxEVT_ENTER_WINDOW, v - 1, v - 1);
  EXPECT_EQ(r.hover, 1);
  EXPECT_EQ(r.hovered_direction, COMPASS_DOWN);
  mouse(wxEVT_MOTION, v / 2 + 40, v / 2);
  EXPECT_EQ(r.hovered_direction, COMPASS_EAST);

  // Logged out with the mouse still inside; it then leaves while logged out.
  hooks.state = 0;
  // The leave arrives while logged out and must still clear hover, which is checked after logging
  // back in.
  mouse(wxEVT_LEAVE_WINDOW, 0, 0);
  hooks.state = 2;
  EXPECT_EQ(r.hover, 0) << "the compass must not come back at the next login";

  mouse(wxEVT_ENTER_WINDOW, 5, 5);
  ASSERT_EQ(r.hover, 1);
  hooks.state = 0;
  // reset clears hover even though the mouse never left.
  panel->reset();  // the connection closed
  hooks.state = 2;
  EXPECT_EQ(r.hover, 0);
}

// The header's text exactly: "  Map  " centred by the width of "Combat!"
// while not playing, "Combat!" in light red there while fighting, the area
// name from x = 4 otherwise; and the frame in the theme's first colour with
// black corners.
TEST_F(automap_panel_test, header_texts_and_frame_exactly)
{
  make_panel();
  panel->set_area_name("Old Quarter");
  struct row {
    int state, combat;
    const char* text;
    bool centred;
    vorn_rgb colour;
  };
  const row rows[] = {
      {0, 0, "  Map  ", true, {255, 255, 255}},
      {0, 1, "  Map  ", true, {255, 255, 255}},
      {2, 1, "Combat!", true, {255, 128, 128}},
      {2, 0, "Old Quarter", false, {255, 255, 255}},
  };
  // The width of "Combat!" centres both "  Map  " and "Combat!".
  int cw = 0, ch = 0;
  vorn_bitmap::GetTextExtent(*button_font_large, "Combat!", &cw, &ch);
  for (const row& r : rows) {
    hooks.state = r.state;
    // A logged-out row with combat set still expects "  Map  ".
    if (r.combat)
      panel->set_combat("");
    else
      panel->clear_combat("");
    const int w = panel->GetClientSize().GetWidth();
    vorn_bitmap bitmap(w, panel->GetClientSize().GetHeight());
    panel->repaint_internal(bitmap);
    // The expected text's origin is centred by that width but never left of 5, or at 4 for the
    // area name. It is centred vertically in the 20 header rows below row 0. At width 167 the
    // centred x is 83 - cw / 2.
    const int x = r.centred ? std::max(5, w / 2 - cw / 2) : 4, y = (20 - ch) / 2 + 1;
    // The whole header row: the text and nothing else on black.
    vorn_bitmap expected(w, 21);
    expected.Clear(vorn_rgb{0, 0, 0});
    expected.DrawTextTransparent(*button_font_large, r.text, x, y, r.colour);
    int differing = 0, lit = 0;
    // Only the inside of the header is compared: rows 1 to 20 and columns 1 to w - 2. Requiring
    // more than 10 lit pixels keeps an empty expected picture from passing.
    for (int py = 1; py <= 20; ++py)
      for (int px = 1; px <= w - 2; ++px) {
        differing += !(rgb_at(bitmap, px, py) == rgb_at(expected, px, py));
        lit += !(rgb_at(expected, px, py) == vorn_rgb{0, 0, 0});
      }
    EXPECT_EQ(differing, 0) << r.text << " state " << r.state;
    EXPECT_GT(lit, 10) << r.text;
  }
  wxImage h;
  vorn_rgb frame_colour;
  {
    // The distinct theme is alive only while this header is drawn; its entry 0 is the expected
    // frame colour.
    const distinct_button_theme distinct;
    h = header();
    frame_colour = distinct[0];
  }
  const int w = h.GetWidth(), height = h.GetHeight();
  // The frame covers the edges and the header's bottom row 21 out to w - 2, while all four corners
  // stay black.
  for (const auto& at : {std::make_pair(5, 0), std::make_pair(0, 5), std::make_pair(w - 1, 5),
                         std::make_pair(5, height - 1), std::make_pair(5, 21), std::make_pair(w - 2, 21)})
    EXPECT_EQ(colour_at(h, at.first, at.second), frame_colour) << at.first << "," << at.second;
  for (const auto& at : {std::make_pair(0, 0), std::make_pair(w - 1, 0), std::make_pair(0, height - 1),
                         std::make_pair(w - 1, height - 1)})
    EXPECT_EQ(colour_at(h, at.first, at.second), (vorn_rgb{0, 0, 0})) << at.first << "," << at.second;
}

// The floating map frame: a small tool window that cannot be resized or
// maximised, on black.
TEST_F(automap_panel_test, map_frame_style)
{
  vorn_map_frame* f = new vorn_map_frame(frame, wxID_ANY, "Yorvane Map");
  struct row {
    long flag;
    bool set;
    const char* what;
  };
  // Styles expected of the floating frame, set and unset; the title passed in is kept as given.
  const row rows[] = {
      {wxCAPTION, true, "caption"},
      {wxSYSTEM_MENU, true, "system menu"},
      {wxMINIMIZE_BOX, true, "minimise box"},
      {wxCLOSE_BOX, true, "close box"},
      {wxFRAME_TOOL_WINDOW, true, "tool window"},
      {wxFRAME_FLOAT_ON_PARENT, true, "float on parent"},
      {wxCLIP_CHILDREN, true, "clip children"},
      {wxRESIZE_BORDER, false, "resize border"},
      {wxMAXIMIZE_BOX, false, "maximise box"},
  };
  for (const row& r : rows)
    EXPECT_EQ((f->GetWindowStyleFlag() & r.flag) != 0, r.set) << r.what;
  EXPECT_EQ(f->GetBackgroundColour(), *wxBLACK);
  EXPECT_EQ(f->GetTitle(), "Yorvane Map");
  f->Destroy();
}

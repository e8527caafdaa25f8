/*
 * Tests wildcard_capture_match and the docked panel layout of the main display. The match cases
 * fix how each star captures text up to the following literal, what stops a match, and what lands
 * in each output. The layout test supplies settings through hook overrides. It checks where the
 * automap and group panels go and when they and the scrollbar are hidden.
 */
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "vorn_main_display.h"
#include "vorn_wildcard_match.h"

TEST(WildcardCaptureMatch, Cases)
{
  // Per the table, a trailing newline ends the text, and the last star reaches the final literal's
  // last occurrence. Leftover text or a differing character fails, yet text running out inside the
  // pattern, as with "abc*" on "ab", still matches.
  struct {
    const char* pattern;
    const char* text;
    int result;
    const char* first;
    const char* second;
  } cases[] = {
      {"* says *", "ann says hi", 1, "ann", "hi"},
      {"* says *", "ann says hi\nnext", 1, "ann", "hi"},
      {"* tells you '*'", "bo tells you 'x' and 'y'", 1, "bo", "x' and 'y"},
      {"hello", "hello", 1, "", ""},
      {"hello", "hello!", 0, "", ""},
      {"hello*", "help", 0, "", ""},
      {"abc*", "ab", 1, "", ""},
      {"*!", "wow!", 1, "wow", ""},
      {"*!", "wow", 0, "", ""},
      {"a*b*c", "axbyc", 1, "x", "y"},
      {"a*b*c", "axbyd", 0, "x", ""},
  };
  for (const auto& c : cases) {
    vorn_fixed_string a, b, x, y;
    EXPECT_EQ(c.result, wildcard_capture_match(c.pattern, c.text, &a, &b, &x, &y)) << c.pattern << " | " << c.text;
    // Captures are compared only for cases that match.
    if (c.result) {
      EXPECT_STREQ(c.first, a.text) << c.pattern;
      EXPECT_STREQ(c.second, b.text) << c.pattern;
    }
  }
  vorn_fixed_string outs[4];
  // Five stars but four outputs: the fourth output holds "4", not the rest of the text.
  EXPECT_EQ(1, wildcard_capture_match("*,*,*,*,*", "1,2,3,4,5", &outs[0], &outs[1], &outs[2], &outs[3]));
  EXPECT_STREQ("4", outs[3].text);
}

namespace {

// Scrollbar, automap and group display are on and the login state is 2 until a test changes them.
struct layout_hooks : recording_display_hooks {
  int scrollbar = 1;
  int automap = 1;
  int group = 1;
  int state = 2;
  int GetMwScrollbarEnable() override { return scrollbar; }
  int GetAutomapDisplay() override { return automap; }
  int GetGroupStatusDisplay() override { return group; }
  int login_state() override { return state; }
};

// A panel with a fixed size that lays out and paints nothing, enough to have its position and
// visibility checked.
struct panel : vorn_embedded_window {
  panel(wxWindow* parent, int w, int h) : vorn_embedded_window(parent, wxID_ANY, "panel", wxDefaultPosition, wxSize(w, h)) {}
  void layout(bool) override {}
  void repaint_internal(vorn_bitmap&) override {}
};

class MainDisplay : public display_test {
protected:
  void SetUp() override
  {
    display_test::SetUp();
    set_display_hooks(&settings);
  }
  layout_hooks settings;
};

}  // namespace

TEST_F(MainDisplay, PlacesTheDockedPanelsOverTheTopRight)
{
  auto* d = new vorn_main_display(frame, wxID_ANY, "main");
  auto* map = new panel(&d->text_control(), 100, 80);
  auto* group = new panel(&d->text_control(), 10, 10);
  d->docked_automap = map;
  d->docked_group = group;
  // The display asks these callbacks for the automap cell size, the group's preferred height and
  // whether the group has members.
  d->automap_cell_size = [] { return 6; };
  d->group_preferred_height = [] { return 55; };
  d->group_has_members = [] { return true; };
  d->set_size(0, 0, 500, 300);
  EXPECT_EQ(1, d->scrollbar_shown);
  const int W = d->text_control().GetSize().GetWidth();
  // The map sits 12 pixels in from the right and top edges of the text control.
  EXPECT_EQ(wxPoint(W - 100 - 12, 12), map->GetPosition());
  EXPECT_TRUE(map->IsShown());
  // The group keeps the map's left edge 10 pixels below it, at 12 + 80 + 10 = 102. It takes the
  // map's width of 100 and the preferred height of 55.
  EXPECT_EQ(wxPoint(W - 112, 12 + 80 + 10), group->GetPosition());
  EXPECT_EQ(wxSize(100, 55), group->GetSize());
  EXPECT_TRUE(group->IsShown());

  // With login state 0 and the scrollbar and group settings off, relayout hides the scrollbar and
  // both panels. It also moves the group up to y 10.
  settings.state = 0;
  settings.group = 0;
  settings.scrollbar = 0;
  d->layout(false);
  EXPECT_EQ(0, d->scrollbar_shown);
  EXPECT_FALSE(map->IsShown());
  EXPECT_FALSE(group->IsShown());
  EXPECT_EQ(10, group->GetPosition().y);
}

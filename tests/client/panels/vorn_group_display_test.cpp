// The group display as a window: the "group" tag's rows, its height, its
// placement, drawing by pixels, tooltips and clearing.
#include "vorn_group_display.h"
#include "drawn_picture.h"

#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "ink_pixels.h"
#include "display_fixture.h"
#include "pixel_fixture.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "vorn_theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct group_hooks : recording_display_hooks {
  int group_setting = 1;
  int inverted = 0;
  int layout = 1;
  int GetGroupStatusDisplay() override { return group_setting; }
  int GetGroupStatusInvertedBars() override { return inverted; }
  int GetCurrentLayout() override { return layout; }
};

const vorn_rgb health_fill{160, 0, 0};
const vorn_rgb mana_fill{0, 64, 160};
const vorn_rgb move_fill{192, 192, 0};

class GroupDisplay : public display_test {
protected:
  void SetUp() override
  {
    display_test::SetUp();
    set_display_hooks(&group);
    build_themes();
    switch_themes();
    int w = 0;
    button_font_large->GetTextExtent("Abcdefg", &w, &font_height);
    display = new vorn_group_display(frame, wxID_ANY, "main group display");
    display->placement = GROUP_PLACED_SIDE_COLUMN;
    display->set_size(2, 100, 160, 1);
  }
  vorn_bitmap render() { return drawn_picture(*display); }
  int big() const { return 2 * font_height - 6; }
  int small() const { return font_height - 2; }

  group_hooks group;
  vorn_group_display* display = nullptr;
  int font_height = 0;
};

int count_colour(const vorn_bitmap& b, int y1, int y2, const vorn_rgb& colour)
{
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = 0; x < b.GetWidth(); ++x)
      n += rgb_at(b, x, y) == colour;
  return n;
}

}  // namespace

TEST_F(GroupDisplay, OneMemberRowSizesTheDisplay)
{
  EXPECT_FALSE(display->IsShown());
  EXPECT_EQ(display->preferred_height(), 1);
  EXPECT_TRUE(display->update("50 100 20 40 10 10 Aldric"));
  EXPECT_TRUE(display->IsShown());
  EXPECT_EQ(display->preferred_height(), 1 + big() + 1);
  EXPECT_EQ(display->GetSize(), wxSize(160, 1 + big() + 1));
  EXPECT_EQ(display->GetPosition(), wxPoint(2, 100));
  // The same rows again: the height stays.
  EXPECT_FALSE(display->update("50 100 20 40 10 10 Aldric"));
}

TEST_F(GroupDisplay, SeparatorAndSmallerRows)
{
  display->update("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n5 10 0 0 5 10 -Followers-");
  ASSERT_EQ(display->rows().size(), 3u);
  EXPECT_EQ(display->rows()[2].kind, GROUP_ROW_DASH);
  EXPECT_STREQ(display->rows()[2].text.text, "Followers");
  EXPECT_EQ(display->preferred_height(), 1 + 2 * (big() + 1) + (small() + 1) + 6);
  const vorn_bitmap b = render();
  // The separator line in the panel-border colour, one pixel under the
  // second row's gap.
  const int separator_y = 1 + 2 * (big() + 1) + 1;
  const vorn_rgb border = (*current_button_theme)[1];
  EXPECT_EQ(rgb_at(b, 2, separator_y), border);
  EXPECT_EQ(rgb_at(b, 157, separator_y), border);
  EXPECT_EQ(rgb_at(b, 80, 0), border);
  // The smaller row has a health and a move gauge and no mana.
  const int row_top = separator_y + 3;
  EXPECT_GT(count_colour(b, row_top, row_top + small() - 1, health_fill), 0);
  EXPECT_GT(count_colour(b, row_top, row_top + small() - 1, move_fill), 0);
  EXPECT_EQ(count_colour(b, row_top, row_top + small() - 1, mana_fill), 0);
}

TEST_F(GroupDisplay, BottomLayoutKeepsTheBottomEdge)
{
  group.layout = 2;
  display->set_size(2, 300, 160, 1);
  display->update("1 1 1 1 1 1 A\n1 1 1 1 1 1 B");
  const int height = 1 + 2 * (big() + 1);
  EXPECT_EQ(display->GetRect(), wxRect(2, 301 - height, 160, height));
}

TEST_F(GroupDisplay, BadFirstLineHidesAndLogs)
{
  debug_log_capture log;
  const debug_level_guard debug_level(2);
  display->update("1 1 1 1 1 1 A");
  EXPECT_FALSE(display->update("5 x 1 1 1 1 Bob"));
  EXPECT_FALSE(display->IsShown());
  EXPECT_FALSE(display->has_members());
  EXPECT_EQ(log.text(), "vorn_group_display::parse_update_line() - bad value at offset 1.\n");
  // A bad later line ends the list there; earlier rows stay.
  display->update("1 1 1 1 1 1 A\n1 1 1 1 1 1 B\n1 2 3\n1 1 1 1 1 1 C");
  EXPECT_EQ(display->rows().size(), 2u);
}

TEST_F(GroupDisplay, SettingOffKeepsTheRowsHidden)
{
  group.group_setting = 0;
  display->update("1 1 1 1 1 1 A");
  EXPECT_FALSE(display->IsShown());
  EXPECT_TRUE(display->has_members());
}

TEST_F(GroupDisplay, ThousandsOfRowsAreBoundedByTheWindow)
{
  std::string data;
  for (int i = 0; i < 1500; ++i)
    data += "1 2 3 4 5 6 m\n";
  display->update(data.c_str());
  const int parent_height = frame->GetClientSize().GetHeight();
  EXPECT_LE(display->preferred_height(), parent_height);
  EXPECT_GT(display->preferred_height() + big() + 1, parent_height);
}

TEST_F(GroupDisplay, GaugesFollowTheSettingAndInversion)
{
  display->set_size(2, 100, 160, 1);
  display->update("30 100 30 100 30 100 Aldric");
  // Vertical: three stacked gauges, health above mana above move.
  vorn_bitmap b = render();
  const int o = (big() - 4) / 3;
  EXPECT_GT(count_colour(b, 1 + 3, 1 + 2 + o - 2, health_fill), 0);
  EXPECT_GT(count_colour(b, 1 + 2 + o + 2, 1 + 2 + 2 * o - 1, mana_fill), 0);
  // Inverted: the missing 70 % is filled, so more fill than before.
  const int normal = count_colour(b, 0, b.GetHeight() - 1, health_fill);
  group.inverted = 1;
  b = render();
  EXPECT_GT(count_colour(b, 0, b.GetHeight() - 1, health_fill), 2 * normal);
  // Horizontal: side by side on one band near the row's bottom.
  group.inverted = 0;
  group.group_setting = 2;
  b = render();
  const int band_o = big() / 4;
  const int gy = 1 + big() - (3 * band_o) / 2;
  EXPECT_GT(count_colour(b, gy + 1, gy + 1, health_fill), 0);
  EXPECT_GT(count_colour(b, gy + 1, gy + 1, mana_fill), 0);
  EXPECT_GT(count_colour(b, gy + 1, gy + 1, move_fill), 0);
}

TEST_F(GroupDisplay, TooltipNamesTheRowUnderThePointer)
{
  display->update("1 1 1 1 1 1 Aldric\n1 1 1 1 1 1 Bera");
  EXPECT_EQ(display->tooltip_at(1), "Status for group member 'Aldric'.");
  EXPECT_EQ(display->tooltip_at(1 + big()), "Status for group member 'Aldric'.");
  EXPECT_EQ(display->tooltip_at(2 + big()), "Status for group member 'Bera'.");
  EXPECT_EQ(display->tooltip_at(0), "");
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(wxPoint(10, 3 + big()));
  display->GetEventHandler()->ProcessEvent(motion);
  EXPECT_EQ(display->GetToolTipText(), "Status for group member 'Bera'.");
}

TEST_F(GroupDisplay, ClearHidesAndForgets)
{
  display->update("1 1 1 1 1 1 A");
  display->clear();
  EXPECT_FALSE(display->IsShown());
  EXPECT_EQ(display->preferred_height(), 1);
}

// The three gauges of a member row stacked in the side column: fill inside,
// edge colour along the top row (30 of 100, so the inner end's black pixel
// is clear of the left end).
TEST_F(GroupDisplay, GaugeColoursAsATable)
{
  struct row {
    const char* what;
    int index;  // 0 health, 1 mana, 2 move
    vorn_rgb fill, edge;
  };
  const row rows[] = {
      {"health", 0, {160, 0, 0}, {255, 64, 128}},
      {"mana", 1, {0, 64, 160}, {64, 128, 255}},
      {"move", 2, {192, 192, 0}, {255, 255, 128}},
  };
  display->update("30 100 30 100 30 100 Aldric");
  const vorn_bitmap b = render();
  const int o = (big() - 4) / 3, gx = 1 + 3;
  for (const row& r : rows) {
    const int top = 1 + 2 + r.index * (o + 1);
    EXPECT_EQ(rgb_at(b, gx, top), r.edge) << r.what;
    EXPECT_EQ(rgb_at(b, gx + 2, top), r.edge) << r.what;
    EXPECT_EQ(rgb_at(b, gx, top + 1), r.fill) << r.what;
    EXPECT_EQ(rgb_at(b, gx - 1, top + 1), (vorn_rgb{64, 64, 64})) << r.what << ": frame";
  }
}

// Where a row's text stands, by kind, gauge setting and placement, in white
// (G is the gauge width, H the row height, th and tw the text's size); rows
// of zeros draw no gauges, so the text stands alone on black.
TEST_F(GroupDisplay, TextPlaceByKindSettingAndPlacement)
{
  struct row {
    const char* data;
    int setting, placement;
    const char* text;
    // x: 0 G + 6, 1 three, 2 W - tw, 3 the larger of G + 6 and W - tw;
    // y: 0 y + 1 + (H - th) / 2, 1 y, 2 y + (H - th) / 2
    int x_rule, y_rule;
  };
  const row rows[] = {
      {"0 0 0 0 0 0 Aldric", 1, 1, "Aldric", 0, 0},
      {"0 0 0 0 0 0 Aldric", 1, 2, "Aldric", 0, 0},
      {"0 0 0 0 0 0 Aldric", 2, 1, "Aldric", 1, 1},
      {"0 0 0 0 0 0 Aldric", 2, 2, "Aldric", 2, 1},
      {"0 0 0 0 0 0 .Scout", 1, 1, "Scout", 0, 2},
      {"0 0 0 0 0 0 .Scout", 2, 1, "Scout", 0, 2},
      {"0 0 0 0 0 0 .Scout", 1, 2, "Scout", 0, 0},
      {"0 0 0 0 0 0 .Scout", 2, 2, "Scout", 3, 2},
      {"0 0 0 0 0 0 .Scouts of the northern watch", 2, 2, "Scouts of the northern watch", 3, 2},
  };
  for (const row& r : rows) {
    group.group_setting = r.setting;
    display->placement = r.placement;
    display->update(r.data);
    const vorn_bitmap b = render();
    const int w = b.GetWidth() - 2, y = 1;
    const bool member = std::strcmp(r.text, "Aldric") == 0;
    const int h = member ? big() : small();
    const int g = std::max(1, r.setting == 1 ? (7 * w - 21) / 16 - 3 : (w - 3) / 3 - 3);
    int tw = 0, th = 0;
    button_font_large->GetTextExtent(r.text, &tw, &th);
    const int xs[] = {g + 6, 3, w - tw, std::max(g + 6, w - tw)};
    const int ys[] = {y + 1 + (h - th) / 2, y, y + (h - th) / 2};
    const int tx = xs[r.x_rule], ty = std::max(1, ys[r.y_rule]);
    int inked = 0;
    // A text too long for the row runs under the right border.
    EXPECT_EQ(text_mismatch(b, *button_font_large, r.text, tx, ty, vorn_color_white, vorn_color_black, &inked,
                            b.GetWidth() - 2),
              0)
        << r.data << " setting " << r.setting << " placement " << r.placement;
    EXPECT_GT(inked, 10);
  }
}

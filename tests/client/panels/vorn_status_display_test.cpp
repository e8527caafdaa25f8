// The vitals display as a window: its values drawn by pixels, the show
// flags and rows, tooltips, and reset.
#include "vorn_status_display.h"
#include "drawn_picture.h"

#include "display_fixture.h"
#include "ink_pixels.h"
#include "pixel_fixture.h"
#include "vitals_bar_math.h"
#include "vorn_glyph_font.h"
#include "vorn_theme.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <climits>
#include <iostream>
#include <string>

namespace {

const vorn_rgb health_fill{128, 0, 0};
const vorn_rgb health_edge{255, 32, 32};
const vorn_rgb enemy_fill{128, 64, 32};

class StatusDisplay : public display_test {
protected:
  vorn_status_display* make(int width, int height, bool vitals, bool experience, bool enemy)
  {
    auto* display = new vorn_status_display(frame, wxID_ANY, "main status display");
    display->border_sides = VORN_SIDE_TOP | VORN_SIDE_RIGHT | VORN_SIDE_BOTTOM | VORN_SIDE_LEFT;
    display->set_show_flags(vitals, experience, enemy);
    display->set_size(0, 0, width, height);
    display->Show();
    return display;
  }
  // Columns first..last of row y that are colour, as '#' and '.'.
  static std::string span(const vorn_bitmap& b, int y, int first, int last, const vorn_rgb& colour)
  {
    std::string out;
    for (int x = first; x <= last; ++x)
      out += rgb_at(b, x, y) == colour ? '#' : '.';
    return out;
  }
  // Glyph pixels are blended: count the near-white ones.
  static int count_light(const vorn_bitmap& b, int x1, int y1, int x2, int y2)
  {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) {
        const vorn_rgb c = rgb_at(b, x, y);
        n += c.red > 160 && c.green > 160 && c.blue > 160;
      }
    return n;
  }
  static int count_in(const vorn_bitmap& b, int x1, int y1, int x2, int y2, const vorn_rgb& colour)
  {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        n += rgb_at(b, x, y) == colour;
    return n;
  }
  // Whether the text box at (x, y) shows exactly that text in white on
  // black, as the label font draws it.
  static bool shows_text(const vorn_bitmap& b, const std::string& text, int x, int y)
  {
    int inked = 0;
    const int differing = text_mismatch(b, *button_font_large, text.c_str(), x, y, vorn_color_white,
                                        vorn_color_black, &inked);
    if (differing)
      std::cerr << "'" << text << "' at " << x << "," << y << ": " << differing << " pixels differ\n";
    return differing == 0 && inked > 10;
  }
  // The narrowest width (from 200 up) at which the display takes the label set.
  static int width_for_set(vorn_status_display* d, int set, int height)
  {
    for (int width = 200; width <= 2000; width += 5) {
      d->set_size(0, 0, width, height);
      if (d->current_layout().label_set == set)
        return width;
    }
    return -1;
  }
};

}  // namespace

TEST_F(StatusDisplay, ResetLeavesEveryBarEmptyAndHidesTheDisplay)
{
  vorn_status_display* d = make(600, 21, true, true, true);
  read_hp_tag(d->values, "10 20 30 40 50 60");
  d->reset();
  EXPECT_FALSE(d->IsShown());
  EXPECT_EQ(d->values.health, -1);
  EXPECT_EQ(d->values.health_max, 1);
  const vorn_bitmap b = drawn_picture(*d);
  EXPECT_EQ(count_in(b, 0, 0, 599, 20, health_fill), 0);
  EXPECT_EQ(count_in(b, 0, 0, 599, 20, enemy_fill), 0);
}

TEST_F(StatusDisplay, HealthBarFillsItsShareWithTicksEveryHundred)
{
  vorn_status_display* d = make(600, 21, true, false, false);
  read_hp_tag(d->values, "150 300 50 100 30 40");
  const vitals_layout& l = d->current_layout();
  ASSERT_GT(l.bar_width, 30);
  const vorn_bitmap b = drawn_picture(*d);
  const int x = l.health_x, top = l.vitals_bar_top, height = l.bar_height;
  const int half = l.bar_width * 150 / 300;
  // Inside the bar (below its edge row): fill from x over half the width.
  EXPECT_EQ(span(b, top + 1, x - 1, x + l.bar_width, health_fill),
            "." + std::string(half, '#') + std::string(l.bar_width - half + 1, '.'));
  // The top edge row ends in a dark notch.
  EXPECT_EQ(rgb_at(b, x, top), health_edge);
  EXPECT_EQ(rgb_at(b, x + half - 1, top), vorn_color_black);
  // 100 is passed: marks above and below the bar; 200 is ahead: a white
  // stroke across the middle; none for 300 itself.
  const int passed = x + l.bar_width * 100 / 300, ahead = x + l.bar_width * 200 / 300;
  EXPECT_EQ(rgb_at(b, passed, top - 1), health_edge);
  EXPECT_EQ(rgb_at(b, passed, top + height + 1), health_fill);
  const int middle = top + height / 2;
  for (int y = middle - 1; y <= middle + 1; ++y)
    EXPECT_EQ(rgb_at(b, ahead, y), vorn_color_white) << y;
  EXPECT_NE(rgb_at(b, ahead, top - 1), health_edge);
}

// A 15-pixel bar for 1600 points: the hundreds stand 15/16 of a pixel
// apart, and each still gets its mark on its column (x + 15 i / 1600), passed
// ones above and below the bar, those ahead across its middle.
TEST_F(StatusDisplay, TicksCloserThanAPixelStillMarkTheirColumns)
{
  vorn_status_display* d = make(60, 21, true, true, false);
  read_hp_tag(d->values, "800 1600 1 1 1 1");
  const vitals_layout& l = d->current_layout();
  ASSERT_EQ(l.bar_width, 15);
  const vorn_bitmap b = drawn_picture(*d);
  const int x = l.health_x, top = l.vitals_bar_top, height = l.bar_height, middle = top + height / 2;
  std::string above(15, '.'), below(15, '.'), ahead(15, '.');
  for (int i = 100; i < 1600; i += 100) {
    const int column = 15 * i / 1600;
    if (i <= 800)
      above[column] = below[column] = '#';
    else
      ahead[column] = '#';
  }
  ASSERT_EQ(above, "########.......");
  EXPECT_EQ(span(b, top - 1, x, x + 14, health_edge), above);
  EXPECT_EQ(span(b, top + height + 1, x, x + 14, health_fill), below);
  EXPECT_EQ(span(b, middle - 1, x, x + 14, vorn_color_white), ahead);
  EXPECT_EQ(span(b, middle + 1, x, x + 14, vorn_color_white), ahead);
}

TEST_F(StatusDisplay, HostileValuesDrawBoundedBarsAtOnce)
{
  vorn_status_display* d = make(600, 21, true, true, false);
  struct hostile_case {
    const char* hp;
    bool full;
  };
  const hostile_case cases[] = {
      {"2000000000 2000000000 1 1 1 1", true},
      {"5 0 1 1 1 1", true},
      {"5 -7 1 1 1 1", true},
      {"-2000000000 2000000000 1 1 1 1", false},
      {"99999999999 99999999999 1 1 1 1", true},
  };
  for (const hostile_case& c : cases) {
    SCOPED_TRACE(c.hp);
    read_hp_tag(d->values, c.hp);
    read_xpp_tag(d->values, "2000000000 -2000000000 7");
    const vitals_layout& l = d->current_layout();
    const vorn_bitmap b = drawn_picture(*d);
    const int inside = l.vitals_bar_top + l.bar_height / 2 - 1;
    const std::string row = span(b, inside, l.health_x, l.health_x + l.bar_width - 1, health_fill);
    // Full, or empty; never a tick across the bar.
    EXPECT_EQ(row, std::string(l.bar_width, c.full ? '#' : '.'));
  }
}

TEST_F(StatusDisplay, EnemyBarAndNameInTheUpperRow)
{
  vorn_status_display* d = make(600, 42, true, false, true);
  read_enemyhp_tag(d->values, "50 a big orc");
  const vitals_layout& l = d->current_layout();
  ASSERT_LT(l.upper_bar_top, l.vitals_bar_top);
  vorn_bitmap b = drawn_picture(*d);
  const int inside = l.upper_bar_top + 1;
  const int half = l.bar_width / 2;
  EXPECT_EQ(span(b, inside, l.health_x, l.health_x + l.bar_width - 1, enemy_fill),
            std::string(half, '#') + std::string(l.bar_width - half, '.'));
  int text_w = 0, text_h = 0;
  button_font_large->GetTextExtent(" a big orc", &text_w, &text_h);
  const int text_x = l.health_x + l.bar_width + 1;
  EXPECT_GT(count_light(b, text_x, l.upper_text_top, text_x + text_w, l.upper_text_top + text_h), 0);

  // No enemy: an empty bar.
  read_enemyhp_tag(d->values, "");
  b = drawn_picture(*d);
  EXPECT_EQ(count_in(b, 0, 0, 599, 41, enemy_fill), 0);
  EXPECT_STREQ(d->values.enemy_name.text, "(no enemy)");
}

TEST_F(StatusDisplay, ExperiencePartsStackFromTheLeft)
{
  vorn_status_display* d = make(400, 21, false, true, false);
  read_xpp_tag(d->values, "300 500");
  const vitals_layout& l = d->current_layout();
  const vorn_bitmap b = drawn_picture(*d);
  const int inside = l.upper_bar_top + l.bar_height / 2;
  const int large = l.bar_width * 500 / 1000, small = l.bar_width * 300 / 1000;
  // The smaller part comes second, lighter, over the larger.
  EXPECT_EQ(span(b, inside, l.experience_x, l.experience_x + l.bar_width - 1, vorn_rgb{80, 0, 80}),
            std::string(small, '#') + std::string(l.bar_width - small, '.'));
  EXPECT_EQ(span(b, inside, l.experience_x, l.experience_x + l.bar_width - 1, vorn_rgb{48, 0, 48}),
            std::string(small, '.') + std::string(large - small, '#') + std::string(l.bar_width - large, '.'));
  EXPECT_EQ(rgb_at(b, l.experience_x, l.upper_bar_top), (vorn_rgb{176, 0, 176}));
}

TEST_F(StatusDisplay, NarrowDisplayShowsBarsOnlyAtLeastFifteenWide)
{
  vorn_status_display* d = make(60, 21, true, true, false);
  EXPECT_EQ(d->current_layout().label_set, VITALS_LABELS_NONE);
  EXPECT_EQ(d->current_layout().bar_width, 15);
  // Wider again: labels come back.
  d->set_size(0, 0, 900, 21);
  EXPECT_EQ(d->current_layout().label_set, VITALS_LABELS_LONG);
}

TEST_F(StatusDisplay, TooltipsByBarArea)
{
  vorn_status_display* d = make(600, 42, true, true, true);
  const vitals_layout& l = d->current_layout();
  EXPECT_STREQ(d->tooltip_at(l.mana_x + 1, l.vitals_bar_top + 1), "Your current mana.");
  EXPECT_STREQ(d->tooltip_at(l.health_x + 1, l.upper_bar_top + 1), "Your current enemy's health.");
  EXPECT_EQ(d->tooltip_at(1, 1), nullptr);
  // The mouse handler sets the toolkit's tooltip from it.
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(wxPoint(l.mana_x + 1, l.vitals_bar_top + 1));
  d->GetEventHandler()->ProcessEvent(motion);
  ASSERT_NE(d->GetToolTip(), nullptr);
  EXPECT_EQ(d->GetToolTipText(), "Your current mana.");
  motion.SetPosition(wxPoint(1, 1));
  d->GetEventHandler()->ProcessEvent(motion);
  EXPECT_EQ(d->GetToolTip(), nullptr);
}

// The texts right of each bar, per label set: each vital with its current
// value in four places and (sets 0 and 1) its maximum, the experience in
// percent of its first part, and the enemy's name after a blank.
TEST_F(StatusDisplay, TextsByLabelSet)
{
  struct row {
    int set;
    const char* xpp;
    const char *health, *mana, *move, *experience;
  };
  const row rows[] = {
      {VITALS_LABELS_LONG, "456 100", " hp:  57/300", " mana:   8/120", " move:1234/1500", " exp: 45%"},
      {VITALS_LABELS_SHORT, "456", " hp:  57/300", " mn:   8/120", " mv:1234/1500", " xp: 45%"},
      {VITALS_LABELS_NUMBERS, "456", " hp:  57", " mn:   8", " mv:1234", " xp: 45%"},
      {VITALS_LABELS_LONG, "1000", nullptr, nullptr, nullptr, " exp: FULL"},
      {VITALS_LABELS_SHORT, "1500", nullptr, nullptr, nullptr, " xp: FULL"},
      {VITALS_LABELS_LONG, "-30", nullptr, nullptr, nullptr, " exp: 0%"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("label set " + std::to_string(r.set) + ", xpp " + r.xpp);
    vorn_status_display* d = make(600, 21, true, true, false);
    read_hp_tag(d->values, "57 300 8 120 1234 1500");
    read_xpp_tag(d->values, r.xpp);
    ASSERT_GT(width_for_set(d, r.set, 21), 0);
    const vitals_layout& l = d->current_layout();
    const vorn_bitmap b = drawn_picture(*d);
    const int g = l.bar_width, y = l.vitals_text_top;
    if (r.health) {
      EXPECT_TRUE(shows_text(b, r.health, l.health_x + g + 1, y));
      EXPECT_TRUE(shows_text(b, r.mana, l.mana_x + g + 1, y));
      EXPECT_TRUE(shows_text(b, r.move, l.move_x + g + 1, y));
    }
    EXPECT_TRUE(shows_text(b, r.experience, l.experience_x + g + 1, y));
    d->Destroy();
  }
  // The enemy row: the name after a blank, and the experience text moves up.
  vorn_status_display* d = make(900, 42, true, true, true);
  read_xpp_tag(d->values, "456");
  const vitals_layout& l = d->current_layout();
  vorn_bitmap b = drawn_picture(*d);
  EXPECT_TRUE(shows_text(b, " (no enemy)", l.health_x + l.bar_width + 1, l.upper_text_top));
  EXPECT_TRUE(shows_text(b, " exp: 45%", l.experience_x + l.bar_width + 1, l.upper_text_top));
  read_enemyhp_tag(d->values, "50 a big orc");
  b = drawn_picture(*d);
  EXPECT_TRUE(shows_text(b, " a big orc", l.health_x + l.bar_width + 1, l.upper_text_top));
}

// The bars' colours: fill inside, edge on the top and bottom rows, and for
// the three vitals the marks of a passed hundred (edge above, fill below).
TEST_F(StatusDisplay, VitalBarColoursAsATable)
{
  struct row {
    const char* what;
    int column;  // 0 health, 1 mana, 2 move, 3 the enemy (upper row)
    vorn_rgb fill, edge;
  };
  const row rows[] = {
      {"health", 0, {128, 0, 0}, {255, 32, 32}},
      {"mana", 1, {0, 64, 160}, {64, 96, 255}},
      {"move", 2, {160, 160, 0}, {255, 255, 64}},
      {"enemy", 3, {128, 64, 32}, {255, 128, 64}},
  };
  vorn_status_display* d = make(600, 42, true, false, true);
  read_hp_tag(d->values, "150 300 150 300 150 300");
  read_enemyhp_tag(d->values, "50 orc");
  const vitals_layout& l = d->current_layout();
  const vorn_bitmap b = drawn_picture(*d);
  for (const row& r : rows) {
    const int x = r.column == 0 || r.column == 3 ? l.health_x : r.column == 1 ? l.mana_x : l.move_x;
    const int top = r.column == 3 ? l.upper_bar_top : l.vitals_bar_top;
    EXPECT_EQ(rgb_at(b, x + 2, top + l.bar_height / 2 - 1), r.fill) << r.what;
    EXPECT_EQ(rgb_at(b, x + 2, top), r.edge) << r.what;
    EXPECT_EQ(rgb_at(b, x + 2, top + l.bar_height - 1), r.edge) << r.what;
    if (r.column == 3)
      continue;
    const int tick = x + l.bar_width * 100 / 300;
    EXPECT_EQ(rgb_at(b, tick, top - 1), r.edge) << r.what;
    EXPECT_EQ(rgb_at(b, tick, top + l.bar_height + 1), r.fill) << r.what;
  }
}

// Eight experience parts, largest first: each shows where it reaches past
// the next, in its shade of purple with a lighter top row.
TEST_F(StatusDisplay, ExperienceShadesAsATable)
{
  struct row {
    int part, shade, top;
  };
  const row rows[] = {
      {800, 48, 144}, {700, 80, 176}, {600, 112, 208}, {500, 144, 240},
      {400, 176, 255}, {300, 192, 255}, {200, 192, 255}, {100, 192, 255},
  };
  vorn_status_display* d = make(400, 21, false, true, false);
  read_xpp_tag(d->values, "100 200 300 400 500 600 700 800");
  const vitals_layout& l = d->current_layout();
  const vorn_bitmap b = drawn_picture(*d);
  for (const row& r : rows) {
    const int end = l.experience_x + r.part * l.bar_width / 1000 - 1;
    EXPECT_EQ(rgb_at(b, end, l.upper_bar_top + l.bar_height / 2), (vorn_rgb{r.shade, 0, r.shade})) << r.part;
    EXPECT_EQ(rgb_at(b, end, l.upper_bar_top), (vorn_rgb{r.top, 0, r.top})) << r.part;
  }
}

namespace {

// The health chart draws the group display's member row, so it follows the
// group settings: vertical (1) or horizontal gauges, inverted or not.
struct group_setting_hooks : recording_display_hooks {
  int group = 1;
  int GetGroupStatusDisplay() override { return group; }
};

// Puts other hooks in place for one test and the fixture's back after it.
class hooks_in_place {
public:
  hooks_in_place(vorn_display_hooks* mine, vorn_display_hooks* fixtures) : fixtures_(fixtures)
  {
    set_display_hooks(mine);
  }
  ~hooks_in_place() { set_display_hooks(fixtures_); }

private:
  vorn_display_hooks* fixtures_;
};

}  // namespace

// Modes 1 and 2: the player's own values as one member row named "Health"
// inside (1, 1, w - 2, h - 2), then a border in the theme's panel colour.
// On a 200 x 42 display with stacked gauges: W = 198, H = 40, gauge width
// (7 W - 21) / 16 - 3 = 82, gauge height (H - 4) / 3 = 12; the gauges start
// at x = 4 and y = 3, 16 and 29.
TEST_F(StatusDisplay, ModesOneAndTwoDrawTheHealthChart)
{
  group_setting_hooks group;
  hooks_in_place in_place(&group, &hooks);
  build_themes();
  switch_themes();
  vorn_status_display* d = make(200, 42, true, true, true);
  read_hp_tag(d->values, "50 100 10 40 10 10");
  const vorn_rgb chart_health{160, 0, 0}, chart_health_edge{255, 64, 128}, chart_mana{0, 64, 160},
      chart_move{192, 192, 0}, frame_grey{64, 64, 64};
  const vorn_rgb border = (*current_button_theme)[VORN_THEME_PANEL_BORDER];
  // Filled lengths: health 50 x 82 / 100 = 41, mana 10 x 82 / 40 = 20, move
  // full (82).
  struct mode_case {
    int mode;
    int health_first, health_last, mana_first, mana_last, notch, frame_x;
  };
  const mode_case cases[] = {
      // From the left: columns x .. x + n - 1; the L frame's side at x - 1.
      {1, 4, 44, 4, 23, 44, 3},
      // From the right: columns x + w - n .. x + w - 1; the side at x + w.
      {2, 45, 85, 66, 85, 45, 86},
  };
  for (const mode_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    d->set_mode(c.mode);
    EXPECT_EQ(d->mode, c.mode);
    const vorn_bitmap b = drawn_picture(*d);
    // Columns 1..99 (column 0 is the border, in a theme colour that may
    // match a gauge's).
    auto filled = [](int first, int last) {
      return std::string(first - 1, '.') + std::string(last - first + 1, '#') + std::string(99 - last, '.');
    };
    EXPECT_EQ(span(b, 8, 1, 99, chart_health), filled(c.health_first, c.health_last));
    EXPECT_EQ(span(b, 20, 1, 99, chart_mana), filled(c.mana_first, c.mana_last));
    EXPECT_EQ(span(b, 34, 1, 99, chart_move), filled(4, 85));
    // The health gauge's top row in its edge colour with a black inner end.
    EXPECT_EQ(rgb_at(b, c.health_first + 1, 3), chart_health_edge);
    EXPECT_EQ(rgb_at(b, c.notch, 3), vorn_color_black);
    EXPECT_EQ(rgb_at(b, c.frame_x, 8), frame_grey);
    EXPECT_EQ(rgb_at(b, 40, 14), frame_grey) << "the frame's bottom row";
    // "Health" in white right of the gauges, at x = 82 + 6.
    int text_w = 0, text_h = 0;
    button_font_large->GetTextExtent("Health", &text_w, &text_h);
    EXPECT_GT(count_light(b, 88, 1, 88 + text_w, 40), 0);
    EXPECT_EQ(count_light(b, 88 + text_w + 2, 1, 197, 40), 0);
    EXPECT_EQ(rgb_at(b, 0, 20), border);
    EXPECT_EQ(rgb_at(b, 199, 20), border);
    EXPECT_EQ(rgb_at(b, 100, 0), border);
    EXPECT_EQ(rgb_at(b, 100, 41), border);
    EXPECT_EQ(count_in(b, 0, 0, 199, 41, health_fill), 0) << "no vital bars";
  }
  // Back to mode 0: the bars again, laid out afresh.
  d->set_mode(0);
  const vorn_bitmap bars = drawn_picture(*d);
  EXPECT_GT(count_in(bars, 0, 0, 199, 41, health_fill), 0);
  EXPECT_EQ(count_in(bars, 0, 0, 199, 41, chart_health), 0);
}

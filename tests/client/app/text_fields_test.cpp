// Texts from the server stay in their own field: extreme values, long names
// and a tall font, each sent through the main window's tag table, change no
// pixel of a neighbouring bar, icon, row or frame, while ordinary values
// draw exactly as plain text at their usual place.
#include "client_test_configuration.h"
#include "dconfig.h"
#include "drawn_picture.h"
#include "temp_dir.h"
#include "vorn_automap.h"
#include "vorn_glyph_font.h"
#include "vorn_group_display.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"
#include "vorn_status_bar.h"
#include "vorn_status_display.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cstring>
#include <string>

namespace {

class TextFields : public ::testing::Test {
protected:
  void SetUp() override
  {
    window = begin_offline_window_test(config_dir.path());
    font_size = button_font_large->GetPointSize();
    tag("login", "Aria");
  }
  void TearDown() override
  {
    if (button_font_large && button_font_large->GetPointSize() != font_size)
      button_font_large->SetPointSize(font_size);
    end_main_window_test();
  }

  void tag(const char* word, const std::string& data)
  {
    window->process_tagged_data(word, data.c_str(), int(data.size()));
  }

  // A panel's picture, read back as red, green and blue per pixel.
  struct picture {
    wxImage image;
    int GetWidth() const { return image.GetWidth(); }
    int GetHeight() const { return image.GetHeight(); }
  };
  static picture render(vorn_embedded_window& panel) { return picture{drawn_picture(panel).ConvertToImage()}; }
  static vorn_rgb rgb_at(const picture& p, int x, int y)
  {
    return vorn_rgb{p.image.GetRed(x, y), p.image.GetGreen(x, y), p.image.GetBlue(x, y)};
  }

  static bool inside(const vorn_text_clip& field, int x, int y)
  {
    return x >= field.left && x <= field.right && y >= field.top && y <= field.bottom;
  }

  // Pixels outside field where the two pictures differ.
  static int changed_outside(const picture& a, const picture& b, const vorn_text_clip& field)
  {
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
      for (int x = 0; x < a.GetWidth(); ++x)
        n += !inside(field, x, y) && !(rgb_at(a, x, y) == rgb_at(b, x, y));
    return n;
  }
  static int changed_inside(const picture& a, const picture& b, const vorn_text_clip& field)
  {
    int n = 0;
    for (int y = std::max(field.top, 0); y <= std::min(field.bottom, a.GetHeight() - 1); ++y)
      for (int x = std::max(field.left, 0); x <= std::min(field.right, a.GetWidth() - 1); ++x)
        n += !(rgb_at(a, x, y) == rgb_at(b, x, y));
    return n;
  }

  // Inside field, the picture holds exactly text drawn plainly at (x, y)
  // over black, as the panel draws it without any clipping.
  static void expect_plain_text(const picture& drawn, const vorn_text_clip& field, const char* text, int x, int y,
                                const vorn_rgb& colour)
  {
    vorn_bitmap plain(drawn.GetWidth(), drawn.GetHeight());
    plain.Clear(vorn_color_black);
    plain.DrawTextTransparent(*button_font_large, text, x, y, colour);
    const picture expected{plain.ConvertToImage()};
    int text_pixels = 0;
    for (int yy = field.top; yy <= field.bottom; ++yy)
      for (int xx = field.left; xx <= field.right; ++xx) {
        ASSERT_TRUE(rgb_at(expected, xx, yy) == rgb_at(drawn, xx, yy)) << xx << "," << yy;
        text_pixels += !(rgb_at(expected, xx, yy) == vorn_color_black);
      }
    EXPECT_GT(text_pixels, 0);
  }

  static int text_width(const char* text)
  {
    int w = 0, h = 0;
    button_font_large->GetTextExtent(text, &w, &h);
    return w;
  }

  temp_dir config_dir;
  vorn_mw* window = nullptr;
  int font_size = 0;
};

// The vitals strip at 600 x 42 with all three kinds of bar: two rows, the
// enemy and experience above, the vitals below. A text starts one pixel
// right of its bar and may reach to just before the next bar's left frame
// line (one pixel left of that column), within its row inside the border.
class VitalsFields : public TextFields {
protected:
  void SetUp() override
  {
    TextFields::SetUp();
    strip = window->status_display;
    strip->set_show_flags(true, true, true);
    strip->set_size(0, 0, 600, 42);
    tag("hp", "150 300 50 100 0 40");
    tag("xpp", "500 300");
    tag("enemyhp", "50 orc");
  }
  const vitals_layout& l() const { return strip->current_layout(); }
  vorn_text_clip lower_field(int column_x, int next_column_x) const
  {
    return vorn_text_clip{column_x + l().bar_width + 1, 21, next_column_x - 2, 40};
  }
  vorn_status_display* strip = nullptr;
};

TEST_F(VitalsFields, OrdinaryValuesDrawAsPlainTextRightOfTheirBars)
{
  ASSERT_EQ(l().label_set, VITALS_LABELS_LONG);
  const picture b = render(*strip);
  const int g = l().bar_width;
  expect_plain_text(b, lower_field(l().health_x, l().mana_x), " hp: 150/300", l().health_x + g + 1,
                    l().vitals_text_top, vorn_color_white);
  expect_plain_text(b, lower_field(l().mana_x, l().move_x), " mana:  50/100", l().mana_x + g + 1,
                    l().vitals_text_top, vorn_color_white);
  expect_plain_text(b, vorn_text_clip{l().health_x + g + 1, 1, l().experience_x - 2, 20}, " orc",
                    l().health_x + g + 1, l().upper_text_top, vorn_color_white);
  expect_plain_text(b, vorn_text_clip{l().experience_x + g + 1, 1, 597, 20}, " exp: 50%",
                    l().experience_x + g + 1, l().upper_text_top, vorn_color_white);
}

// Each extreme value changes its own field and nothing else: not the next
// bar, its ticks or text, not the other row, not the border.
TEST_F(VitalsFields, ExtremeValuesAndLongNamesStayInTheirFields)
{
  const picture before = render(*strip);
  const int g = l().bar_width;
  const std::string long_name(300, 'W');
  struct field_case {
    const char* what;
    const char* word;
    std::string extreme;
    std::string ordinary;
    vorn_text_clip field;
    // Pixels that may change besides the field: the vital's own bar.
    vorn_text_clip own_bar;
  };
  const field_case cases[] = {
      {"health over the mana bar", "hp", "-2147483647 2147483647 50 100 0 40", "150 300 50 100 0 40",
       lower_field(l().health_x, l().mana_x), {l().health_x - 1, 21, l().health_x + g, 40}},
      {"mana over the move bar", "hp", "150 300 -2147483647 2147483647 0 40", "150 300 50 100 0 40",
       lower_field(l().mana_x, l().move_x), {l().mana_x - 1, 21, l().mana_x + g, 40}},
      {"move over the border", "hp", "150 300 50 100 -2147483647 -2147483647", "150 300 50 100 0 40",
       vorn_text_clip{l().move_x + g + 1, 21, 597, 40}, {l().move_x - 1, 21, l().move_x + g, 40}},
      {"enemy name over the experience bar", "enemyhp", "50 " + long_name, "50 orc",
       vorn_text_clip{l().health_x + g + 1, 1, l().experience_x - 2, 20}, {0, 0, -1, -1}},
  };
  for (const field_case& c : cases) {
    SCOPED_TRACE(c.what);
    tag(c.word, c.extreme);
    const picture after = render(*strip);
    tag(c.word, c.ordinary);
    EXPECT_GT(changed_inside(before, after, c.field), 0);
    int outside = 0;
    for (int y = 0; y < after.GetHeight(); ++y)
      for (int x = 0; x < after.GetWidth(); ++x)
        outside += !inside(c.field, x, y) && !inside(c.own_bar, x, y) && !(rgb_at(before, x, y) == rgb_at(after, x, y));
    EXPECT_EQ(outside, 0);
  }
}

// The status bar at 600 x 21: the time is right-aligned at its right edge
// and may use the room from the end of the sky to just before the ping text.
class StatusBarField : public TextFields {
protected:
  void SetUp() override
  {
    TextFields::SetUp();
    bar = window->status_bar;
    bar->set_size(0, 0, 600, 21);
    tag("icons", "11111");
    tag("skystate", "111 2 700 11:40 am");
  }
  vorn_text_clip time_field() const
  {
    const status_bar_layout& p = bar->positions();
    return vorn_text_clip{p.sky_x + p.sky_width, 1, p.ping_left - 1, 19};
  }
  vorn_status_bar* bar = nullptr;
};

TEST_F(StatusBarField, OrdinaryTimeIsRightAlignedAtItsPlace)
{
  const status_bar_layout& p = bar->positions();
  const picture b = render(*bar);
  expect_plain_text(b, time_field(), "11:40 am", p.time_right - text_width("11:40 am"), p.text_top,
                    vorn_rgb{192, 192, 192});
}

TEST_F(StatusBarField, LongTimeNeitherCoversTheIconsNorThePingAndShowsItsBeginning)
{
  const picture before = render(*bar);
  const std::string long_time = "the " + std::string(400, 'W') + " hour";
  tag("skystate", "111 2 700 " + long_time);
  const picture after = render(*bar);
  EXPECT_GT(changed_inside(before, after, time_field()), 0);
  EXPECT_EQ(changed_outside(before, after, time_field()), 0);
  // Too wide for its field, it starts at the field's left edge.
  expect_plain_text(after, time_field(), long_time.c_str(), time_field().left, bar->positions().text_top,
                    vorn_rgb{192, 192, 192});
}

// The automap's header: rows 1 to 20 inside the one-pixel frame, above the
// separator line at row 21.
TEST_F(TextFields, AreaNameStaysInsideTheMapHeaderWhateverItsLengthOrFont)
{
  vorn_automap& map = *window->automap;
  const int w = map.GetClientSize().GetWidth();
  const vorn_text_clip header{1, 1, w - 2, 20};
  tag("areaname", "Vale");
  const picture ordinary = render(map);
  int tw = 0, th = 0;
  button_font_large->GetTextExtent("Combat!", &tw, &th);
  expect_plain_text(ordinary, header, "Vale", 4, (20 - th) / 2 + 1, vorn_color_white);

  tag("areaname", std::string(500, 'W'));
  EXPECT_EQ(changed_outside(ordinary, render(map), header), 0);
  button_font_large->SetPointSize(40);
  EXPECT_EQ(changed_outside(ordinary, render(map), header), 0);
}

// Two group members in the side column, drawn in the vertical look: a
// name, however long and in however tall a font, changes only its own row
// right of its gauges.
TEST_F(TextFields, GroupNameStaysInItsRow)
{
  DConfig::SetGroupStatusDisplay(1);
  vorn_group_display& group = *window->group_display;
  const std::string second = "\n100 100 40 40 10 10 Bera";
  tag("group", "50 100 20 40 10 10 Al" + second);
  ASSERT_EQ(group.rows().size(), 2u);
  group.set_size(0, 0, 200, group.preferred_height());
  const picture before = render(group);
  const int w = group.GetClientSize().GetWidth();
  ASSERT_EQ(w, 200);
  // A member row is 2h - 6 high, h the height of "Abcdefg" in the font;
  // the two rows stack from row 1, each with the pixel under it.
  int sample_width = 0, sample_height = 0;
  button_font_large->GetTextExtent("Abcdefg", &sample_width, &sample_height);
  const int row_height = 2 * sample_height - 6;
  ASSERT_EQ(group.preferred_height(), 1 + 2 * (row_height + 1));
  // In the vertical look the gauges of a 198-pixel row are
  // (7 x 198 - 21) / 16 - 3 = 82 wide, and the name starts at 82 + 6.
  const int name_left = 88;
  const vorn_text_clip first_row{name_left, 1, w - 2, row_height};
  const vorn_text_clip second_row{name_left, row_height + 2, w - 2, 2 * row_height + 1};

  tag("group", "50 100 20 40 10 10 " + std::string(300, 'W') + second);
  ASSERT_EQ(group.rows().size(), 2u);
  const picture after = render(group);
  EXPECT_GT(changed_inside(before, after, first_row), 0);
  EXPECT_EQ(changed_outside(before, after, first_row), 0);

  // In a tall font both names change, each in its own field only.
  button_font_large->SetPointSize(40);
  const picture tall = render(group);
  int outside = 0;
  for (int y = 0; y < tall.GetHeight(); ++y)
    for (int x = 0; x < w; ++x)
      outside += !inside(first_row, x, y) && !inside(second_row, x, y) && !(rgb_at(before, x, y) == rgb_at(tall, x, y));
  EXPECT_EQ(outside, 0);
  EXPECT_GT(changed_inside(before, tall, second_row), 0);
}

}  // namespace

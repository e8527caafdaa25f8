/*
 * Exercises the status bar by building it on the shared display fixture, painting it into an
 * offscreen bitmap through repaint_internal, and counting pixels by colour in column ranges taken
 * from its positions() layout. Mouse motion and left-button events go through the bar's own event
 * handler to check tooltips and the padlock click. The status_hooks fake answers the display
 * hooks: it says whether the view is following, counts unlocks and supplies the sky setting read
 * by GetSkyBar. SetUp installs these hooks and loads the embedded images before any bar is made,
 * so the icon and lock pictures exist whenever a test draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "display_fixture.h"
#include "ink_pixels.h"
#include "pixel_fixture.h"
#include "vorn_builtin_images.h"
#include "vorn_colors.h"
#include "vorn_glyph_font.h"
#include "vorn_sky_display.h"
#include "vorn_status_bar.h"

namespace {

// Display hooks whose answers the tests set directly; display_unlock both counts the call and
// turns following back on, so a second click on the padlock can be shown to do nothing.
struct status_hooks : recording_display_hooks {
  bool following = true;
  // Handed out by GetSkyBar; one test sets it to 0 before reset to see the sky display hidden
  // along with the bar.
  int sky_bar = 1;
  int unlocks = 0;
  bool display_is_following() override { return following; }
  void display_unlock() override
  {
    ++unlocks;
    following = true;
  }
  int GetSkyBar() override { return sky_bar; }
};

class StatusBar : public display_test {
protected:
  // Hooks are installed and images loaded before any bar is built, so a bar's constructor and
  // reset already read these fakes.
  void SetUp() override
  {
    display_test::SetUp();
    set_display_hooks(&status);
    load_embedded_images();
  }
  // Builds a shown bar 21 pixels high at the given width; set_size runs the layout that
  // positions() and the sky's rectangle come from.
  vorn_status_bar* make_bar(int width)
  {
    auto* bar = new vorn_status_bar(frame, wxID_ANY, "main status bar");
    bar->Show();
    bar->set_size(0, 0, width, 21);
    return bar;
  }
  // Paints straight into a fresh bitmap of the bar's client width rather than the screen, so pixel
  // checks do not wait on the event loop.
  vorn_bitmap render(vorn_status_bar& bar)
  {
    vorn_bitmap bitmap(bar.GetClientSize().GetWidth(), 21);
    bar.repaint_internal(bitmap);
    return bitmap;
  }
  // Sends a motion event, or a left-down when asked, at y 10 inside the 21-pixel bar; m_leftDown
  // is set to match so handlers reading the button state see it pressed.
  void move_to(vorn_status_bar& bar, int x, bool left_down = false)
  {
    wxMouseEvent event(left_down ? wxEVT_LEFT_DOWN : wxEVT_MOTION);
    event.SetEventObject(&bar);
    event.m_x = x;
    event.m_y = 10;
    event.m_leftDown = left_down;
    bar.GetEventHandler()->ProcessEvent(event);
  }
  // Counts over every row, in columns x0 up to but not including x1, clamped to the bitmap: a
  // range of -5 to 3 scans only columns 0 to 2.
  static int count_in(const vorn_bitmap& b, int x0, int x1, const std::function<bool(const vorn_rgb&)>& test)
  {
    int n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, b.GetWidth()); ++x)
        n += test(rgb_at(b, x, y));
    return n;
  }
  status_hooks status;
};

// Loose colour tests so antialiased text edges still count: green here means strong green with
// little red or blue.
bool is_green(const vorn_rgb& c) { return c.green > 100 && c.red < 60 && c.blue < 60; }
// A neutral grey with equal channels, brighter than 60 and at most 192, so the black background
// and pure white are not counted.
bool is_time_grey(const vorn_rgb& c) { return c.red > 60 && c.red == c.green && c.green == c.blue && c.red <= 192; }

}  // namespace

// A bar made without make_bar starts hidden; with sky_bar set to 0, reset hides both the bar and
// its sky child even after Show.
TEST_F(StatusBar, StartsHiddenWithBorderOnAllSidesAndTheSkyBySetting)
{
  auto* bar = new vorn_status_bar(frame, wxID_ANY, "main status bar");
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(15, bar->border_sides);
  EXPECT_EQ(0, bar->pings().count());
  EXPECT_TRUE(bar->sky_display().IsShown());
  EXPECT_EQ(bar, bar->sky_display().GetParent());
  status.sky_bar = 0;
  bar->Show();
  bar->reset();
  EXPECT_FALSE(bar->IsShown());
  EXPECT_FALSE(bar->sky_display().IsShown());
}

TEST_F(StatusBar, LayoutPlacesTheSkyBetweenIconsAndTime)
{
  auto* bar = make_bar(679);
  const status_bar_layout& l = bar->positions();
  int ping_w = 0, ping_h = 0, time_w = 0, time_h = 0;
  vorn_bitmap::GetTextExtent(*button_font_large, "00000 ms", &ping_w, &ping_h);
  vorn_bitmap::GetTextExtent(*button_font_large, "00:00 pm", &time_w, &time_h);
  // The lock takes the rightmost 21 pixels; the measured widths of the widest ping and time texts
  // fix the slots to its left, each 10 pixels apart.
  EXPECT_EQ(679 - 21, l.lock_left);
  EXPECT_EQ(l.lock_left - 10 - ping_w, l.ping_left);
  EXPECT_EQ(l.ping_left - 10, l.time_right);
  // The sky starts at x 100, one pixel in from top and bottom (19 high), and ends 10 pixels before
  // where the widest time text would start.
  EXPECT_EQ(wxRect(100, 1, l.time_right - time_w - 110, 19), bar->sky_display().GetRect());
  // Narrow: the sky keeps 21 pixels.
  bar->set_size(0, 0, 150, 21);
  // At 150 wide that width would be negative, so the sky keeps a floor of 21 pixels and the time
  // moves right of it: 100 + 21 + 10 = 131.
  EXPECT_EQ(wxRect(100, 1, 21, 19), bar->sky_display().GetRect());
  EXPECT_EQ(131, bar->positions().time_left);
}

TEST_F(StatusBar, PingTimeShowsInGreenOnlyOnceThereIsOne)
{
  auto* bar = make_bar(679);
  const status_bar_layout& l = bar->positions();
  // With no samples the ping slot has no green at all.
  EXPECT_EQ(0, count_in(render(*bar), l.ping_left, l.ping_right + 1, is_green));
  bar->add_ping_sample(100);
  bar->add_ping_sample(200);
  // The mean of 100 and 200 is 150.
  EXPECT_EQ(150, bar->pings().mean());
  const vorn_bitmap b = render(*bar);
  EXPECT_GT(count_in(b, l.ping_left, l.ping_right + 1, is_green), 10);
  // "  150 ms": the first two places are blank.
  int digit_w = 0, h = 0;
  vorn_bitmap::GetTextExtent(*button_font_large, "00", &digit_w, &h);
  // The mean is right-aligned in five places, so "  150 ms" leaves the first two digit widths
  // blank.
  EXPECT_EQ(0, count_in(b, l.ping_left, l.ping_left + digit_w, is_green));
  EXPECT_EQ(0, count_in(b, 0, l.ping_left, is_green));
}

TEST_F(StatusBar, SkystateSetsTheTimeTextRightAlignedAndTheSky)
{
  auto* bar = make_bar(679);
  // The first token's three digits give outdoors, can_see_sky and overcast in that order, then
  // terrain, minute and the time text.
  bar->update_sky_display("101 4 800 3:20 pm");
  EXPECT_STREQ("3:20 pm", bar->time_text());
  vorn_sky_display& sky = bar->sky_display();
  EXPECT_EQ(std::vector<int>({1, 0, 1, 4, 800}),
            std::vector<int>({sky.outdoors, sky.can_see_sky, sky.overcast, sky.terrain, sky.minute}));
  EXPECT_EQ(wxString("You can't see the sky from here."), sky.GetToolTipText());
  const status_bar_layout& l = bar->positions();
  const vorn_bitmap b = render(*bar);
  int w = 0, h = 0;
  vorn_bitmap::GetTextExtent(*button_font_large, "3:20 pm", &w, &h);
  // Grey ink lies within one time-text width before time_right and none between the sky's start
  // and just before that text, so the time is right-aligned.
  EXPECT_GT(count_in(b, l.time_right - w, l.time_right, is_time_grey), 5);
  EXPECT_EQ(0, count_in(b, 102, l.time_right - w - 1, is_time_grey));

  // Bad data changes nothing.
  bar->update_sky_display("111 x 100 noon");
  EXPECT_STREQ("3:20 pm", bar->time_text());
  EXPECT_EQ(800, sky.minute);
}

TEST_F(StatusBar, LitIconsDrawInTheirSlotsAndExplainThemselves)
{
  auto* bar = make_bar(679);
  // Each character lights one slot: "10100" lights slots 0 and 2.
  bar->set_icons("10100");
  const vorn_bitmap b = render(*bar);
  for (int slot = 0; slot < 5; ++slot) {
    // Counts coloured pixels inside a slot's width; dark slots may hold only black or white.
    const int inside = count_in(b, status_icon_left(slot) + 1, status_icon_left(slot) + 16,
                                [](const vorn_rgb& c) { return c != vorn_color_black && c != vorn_color_white; });
    if (slot == 0 || slot == 2)
      EXPECT_GT(inside, 20) << "slot " << slot;
    else
      EXPECT_EQ(0, inside) << "slot " << slot;
  }
  // A red hand in slot 2.
  EXPECT_GT(count_in(b, status_icon_left(2), status_icon_left(2) + 17,
                     [](const vorn_rgb& c) { return c.red > 150 && c.green < 80; }),
            20);

  struct row {
    int x;
    const char* tooltip;
  };
  const status_bar_layout& l = bar->positions();
  // Each row is an x to hover and the tooltip expected there; unlit slots, the padlock while
  // following and x 300 in the middle of the bar give an empty tooltip.
  const row rows[] = {
      {status_icon_left(0) + 5, "You are not wielding anything."},
      {status_icon_left(1) + 5, ""},
      {status_icon_left(2) + 5, "Spell 'burning hands'"},
      {status_icon_left(4), ""},
      {l.ping_left + 3, "This is the round trip server ping time.\nValues above 500 ms indicate network lag."},
      {l.time_left + 3, "This is the in-game time of day."},
      {l.lock_left + 3, ""},
      {300, ""},
  };
  for (const row& r : rows) {
    move_to(*bar, status_icon_left(0) + 5);  // a tooltip first, to see it go
    move_to(*bar, r.x);
    EXPECT_EQ(wxString(r.tooltip), bar->GetToolTipText()) << "x " << r.x;
  }
  // With all icons dark, hovering the first slot clears the tooltip again.
  bar->set_icons("00000");
  move_to(*bar, status_icon_left(0) + 5);
  EXPECT_EQ(wxString(""), bar->GetToolTipText());
}

TEST_F(StatusBar, PadlockShowsWhileScrolledBackAndUnlocksOnClick)
{
  auto* bar = make_bar(679);
  const status_bar_layout& l = bar->positions();
  auto grey_lock = [](const vorn_rgb& c) { return c.red > 60 && c.red == c.green && c.green == c.blue && c.red < 200; };
  // While following, no grey padlock pixels are drawn.
  EXPECT_EQ(0, count_in(render(*bar), l.lock_left, l.lock_right - 2, grey_lock));
  status.following = false;
  // Scrolled back, with following false, the padlock appears.
  EXPECT_GT(count_in(render(*bar), l.lock_left, l.lock_right - 2, grey_lock), 40);
  move_to(*bar, l.lock_left + 5);
  EXPECT_EQ(wxString("Scrolling is locked (click to unlock)."), bar->GetToolTipText());
  EXPECT_EQ(0, status.unlocks);
  // A left-down on the padlock calls display_unlock once; the fake then reports following, so the
  // padlock is gone on the next render.
  move_to(*bar, l.lock_left + 5, true);
  EXPECT_EQ(1, status.unlocks);
  EXPECT_EQ(0, count_in(render(*bar), l.lock_left, l.lock_right - 2, grey_lock));
  // Once following, a click there does nothing.
  move_to(*bar, l.lock_left + 5, true);
  EXPECT_EQ(1, status.unlocks);
}

TEST_F(StatusBar, ResetForgetsPingsTimeAndIcons)
{
  auto* bar = make_bar(679);
  bar->add_ping_sample(40);
  bar->update_sky_display("111 1 500 8:20 am");
  bar->set_icons("11111");
  // Reset empties pings, time text and icons and hides the bar; after Show the icon strip from x 2
  // to 91 holds only black, white and grey128.
  bar->reset();
  EXPECT_EQ(0, bar->pings().count());
  EXPECT_STREQ("", bar->time_text());
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(bar->icon_lit(i));
  EXPECT_FALSE(bar->IsShown());
  bar->Show();
  const vorn_bitmap b = render(*bar);
  EXPECT_EQ(0, count_in(b, 2, 92, [](const vorn_rgb& c) {
              return c != vorn_color_black && c != vorn_color_white && c != vorn_color_grey128;
            }));
}

TEST_F(StatusBar, ShownOnScreenWithSkyAndTexts)
{
  auto* bar = make_bar(600);
  bar->update_sky_display("110 1 800 1:20 pm");
  bar->add_ping_sample(42);
  bar->Refresh();
  bar->Update();
  // The sky paints itself inside the bar: the day's colour in its window.
  vorn_sky_display& sky = bar->sky_display();
  // Painting here goes through the event loop, so each condition is polled with pump_until,
  // calling Update each time, rather than checked once.
  ASSERT_TRUE(pump_until([&] {
    sky.Update();
    const vorn_bitmap& shown = sky.offscreen_bitmap();
    return shown.GetWidth() > 10 && rgb_at(shown, 5, 3) == vorn_rgb({85, 170, 255});
  }));
  // The ping text reaches the bar's own offscreen bitmap only after a real paint.
  ASSERT_TRUE(pump_until([&] {
    bar->Update();
    return count_in(bar->offscreen_bitmap(), 0, 600, is_green) > 10;
  }));
}

// Each lit icon is its own picture, drawn with its alpha at (2 + 18 i, 2);
// the slots of the dark ones stay black.
TEST_F(StatusBar, EachIconDrawsItsPictureInItsSlot)
{
  auto* bar = make_bar(679);
  for (int lit = 0; lit < 5; ++lit) {
    std::string flags = "00000";
    flags[lit] = '1';
    bar->set_icons(flags.c_str());
    const vorn_bitmap b = render(*bar);
    ASSERT_NE(status_icon_bitmaps[lit], nullptr);
    vorn_bitmap expected(b.GetWidth(), b.GetHeight());
    expected.Clear(vorn_color_black);
    // The reference is black with only the lit icon drawn with its alpha at (2 + 18 i, 2); columns
    // 2 to 97 cover all five slots and rows 1 to 19 skip the top and bottom rows.
    expected.DrawBitmapUseAlpha(*status_icon_bitmaps[lit], 2 + 18 * lit, 2);
    int differing = 0;
    for (int y = 1; y < 20; ++y)
      for (int x = 2; x < 98; ++x)
        differing += !(rgb_at(b, x, y) == rgb_at(expected, x, y));
    EXPECT_EQ(differing, 0) << "icon " << lit;
  }
  const char* const tooltips[] = {"You are not wielding anything.", "You are asleep.", "Spell 'burning hands'",
                                  "Spell 'shocking grasp'", "Spell 'sickening touch'"};
  bar->set_icons("11111");
  for (int i = 0; i < 5; ++i) {
    // Moving to x 300 first clears the tooltip, so each check sees the one set by hovering near
    // the middle of slot i at 2 + 18 i + 8.
    move_to(*bar, 300);
    move_to(*bar, 2 + 18 * i + 8);
    EXPECT_EQ(bar->GetToolTipText(), wxString(tooltips[i])) << "icon " << i;
  }
}

// What each icon shows, by its colours (17 x 17 pictures): a red ring
// over a sword, a pale blue sleep sign (thin strokes), and solid hands in
// red, pale blue and green.
TEST_F(StatusBar, IconPicturesByContent)
{
  struct row {
    const char* what;
    int red, pale_blue, green, grey;  // at least this many pixels of each kind (-1: none at all)
    int pale_blue_most;               // the thin sleep sign against the solid hand
  };
  const row rows[] = {
      {"no weapon: red ring, grey sword", 10, -1, -1, 5, 0},
      {"asleep: pale blue Zs", -1, 40, -1, -1, 125},
      {"burning hands: red hand", 120, -1, -1, -1, 0},
      {"shocking grasp: pale blue hand", -1, 140, -1, -1, 0},
      {"sickening touch: green hand", -1, -1, 120, -1, 0},
  };
  // Pixels under 64 in every channel are skipped, a spread under 24 counts as grey, otherwise the
  // top channel must lead by a margin; (200, 100, 90) spreads 110 and red leads green by 100, so
  // it is red.
  auto kinds = [](const vorn_rgb& c, int* red, int* pale_blue, int* green, int* grey) {
    const int top = std::max({c.red, c.green, c.blue}), low = std::min({c.red, c.green, c.blue});
    if (top < 64)
      return;
    if (top - low < 24)
      ++*grey;
    else if (c.red == top && c.red > c.green + 60)
      ++*red;
    else if (c.blue == top && c.blue > c.red + 24)
      ++*pale_blue;
    else if (c.green == top && c.green > c.red + 40)
      ++*green;
  };
  for (int i = 0; i < 5; ++i) {
    const vorn_bitmap* icon = status_icon_bitmaps[i];
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), 17);
    EXPECT_EQ(icon->GetHeight(), 17);
    vorn_bitmap on_black(17, 17);
    on_black.Clear(vorn_color_black);
    on_black.DrawBitmapUseAlpha(*icon, 0, 0);
    int red = 0, pale_blue = 0, green = 0, grey = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 17; ++x)
        kinds(rgb_at(on_black, x, y), &red, &pale_blue, &green, &grey);
    const row& r = rows[i];
    const std::string got = std::to_string(red) + " red, " + std::to_string(pale_blue) + " pale blue, " +
                            std::to_string(green) + " green, " + std::to_string(grey) + " grey";
    for (const auto& k : {std::make_pair(r.red, red), std::make_pair(r.pale_blue, pale_blue),
                          std::make_pair(r.green, green), std::make_pair(r.grey, grey)}) {
      // -1 allows at most two stray pixels of that kind; other values are minimums.
      if (k.first == -1) {
        EXPECT_LE(k.second, 2) << r.what << ": " << got;
      } else if (k.first >= 0) {
        EXPECT_GE(k.second, k.first) << r.what << ": " << got;
      }
    }
    // Caps the pale blue count so the thin sleep sign stays apart from the solid pale blue hand.
    if (r.pale_blue_most > 0) {
      EXPECT_LE(pale_blue, r.pale_blue_most) << r.what << ": " << got;
    }
  }
  ASSERT_NE(scroll_lock_bitmap, nullptr);
  EXPECT_EQ(scroll_lock_bitmap->GetWidth(), 21);
  EXPECT_EQ(scroll_lock_bitmap->GetHeight(), 21);
}

// The bar's own texts, exactly: the mean ping as "%5d ms" in green at the
// ping place, the time text right-aligned at the time place in light grey.
TEST_F(StatusBar, PingAndTimeTextsExactly)
{
  auto* bar = make_bar(679);
  bar->update_sky_display("110 1 800 3:20 pm");
  // The mean of 7, 42 and 1234 is 1283 / 3, truncated to 427 and printed in five places as "  427
  // ms".
  for (int ms : {7, 42, 1234})
    bar->add_ping_sample(ms);
  const status_bar_layout& l = bar->positions();
  const vorn_bitmap b = render(*bar);
  struct row {
    const char* text;
    int x;
    vorn_rgb colour;
  };
  int time_w = 0, h = 0;
  vorn_bitmap::GetTextExtent(*button_font_large, "3:20 pm", &time_w, &h);
  const row rows[] = {
      {"  427 ms", l.ping_left, {0, 255, 0}},
      {"3:20 pm", l.time_right - time_w, {192, 192, 192}},
  };
  for (const row& r : rows) {
    int inked = 0;
    // Each text must match exactly when drawn in its colour on black at text_top, and must ink
    // more than 10 pixels so a blank area cannot pass.
    EXPECT_EQ(text_mismatch(b, *button_font_large, r.text, r.x, l.text_top, r.colour, vorn_color_black, &inked), 0)
        << r.text;
    EXPECT_GT(inked, 10) << r.text;
  }
}

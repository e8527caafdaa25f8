// The main window's background pictures, their size steps, the caption's
// place and its click.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/rawbmp.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "background_patterns.h"
#include "user_events.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "main_caption.h"
#include "mw_input_fixture.h"
#include "vorn_colors.h"
#include "vorn_log.h"
#include "vorn_main_display.h"
#include "vorn_theme.h"
#include "text_occurrences.h"
#include "wait_until.h"

namespace {

using pixel = std::tuple<int, int, int>;

// Returns each pixel's red, green and blue, row by row, ignoring alpha; columns limits each row to
// its leftmost columns, and a negative value means the full width.
std::vector<pixel> pixels_of(vorn_bitmap& bitmap, int columns = -1)
{
  if (columns < 0)
    columns = bitmap.GetWidth();
  std::vector<pixel> out;
  wxAlphaPixelData data(bitmap);
  // A failed raw access is recorded as a test failure, and the empty result then makes every
  // comparison fail rather than reading invalid data.
  EXPECT_TRUE(data);
  if (!data)
    return out;
  wxAlphaPixelData::Iterator p(data);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    // Each row restarts at column 0, because when columns is smaller than the width, the ++p steps
    // stop short of the row's end.
    p.MoveTo(data, 0, y);
    for (int x = 0; x < columns; ++x, ++p)
      out.emplace_back(p.Red(), p.Green(), p.Blue());
  }
  return out;
}

pixel as_pixel(const vorn_rgb& c) { return pixel(c.red, c.green, c.blue); }

// The blue theme: three clearly different shades.
void use_blue_theme()
{
  // Themes are built first; if no theme has code 1, current_bg_theme keeps whatever value it had.
  build_themes();
  for (int i = 0; i < VORN_THEME_COUNT; ++i)
    if (vorn_theme_codes[i].code == 1)
      current_bg_theme = vorn_background_themes[i];
}

vorn_bitmap draw_style(int style, int width, int height)
{
  vorn_bitmap bitmap(width, height);
  draw_background(bitmap, style);
  return bitmap;
}

// Indexed by style number 0 to 5; other tests index it with the BACKGROUND_ constants, so those
// must lie in this range.
const char* const style_names[6] = {"black", "solid", "maze1", "maze2", "bubbles", "maze3"};

}  // namespace

// Exact pictures: the generators are seeded the same way on every run. Set
// TAVLIN_WRITE_GOLDEN=1 to write new ones after a deliberate change.
TEST(BackgroundPatterns, EachStyleMatchesItsGoldenPicture)
{
  use_blue_theme();
  // With the variable set, each golden file is written first and then read back, so in that mode
  // the comparison checks only the freshly written pictures.
  const bool write = std::getenv("TAVLIN_WRITE_GOLDEN") != nullptr;
  for (int style = 0; style < 6; ++style) {
    SCOPED_TRACE(style_names[style]);
    vorn_bitmap drawn = draw_style(style, 96, 64);
    const std::string path = std::string(TAVLIN_TEST_DATA_DIR) + "/background_" + style_names[style] + ".png";
    if (write) {
      wxImage out = drawn.ConvertToImage();
      // The golden files carry no alpha, and the comparison uses only red, green and blue.
      out.ClearAlpha();
      ASSERT_TRUE(out.SaveFile(path, wxBITMAP_TYPE_PNG));
    }
    wxImage golden;
    ASSERT_TRUE(golden.LoadFile(path, wxBITMAP_TYPE_PNG));
    // These size checks also guard the loops below, which read exactly 96 by 64 pixels from the
    // golden image.
    ASSERT_EQ(96, golden.GetWidth());
    ASSERT_EQ(64, golden.GetHeight());
    std::vector<pixel> expected;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x)
        expected.emplace_back(golden.GetRed(x, y), golden.GetGreen(x, y), golden.GetBlue(x, y));
    EXPECT_TRUE(expected == pixels_of(drawn)) << "differs from " << path;
  }
}

TEST(BackgroundPatterns, StylesUseOnlyTheirShades)
{
  use_blue_theme();
  const pixel black = as_pixel(vorn_color_black);
  const pixel c1 = as_pixel(current_bg_theme->shades[0]);
  const pixel c2 = as_pixel(current_bg_theme->shades[1]);
  const pixel c3 = as_pixel(current_bg_theme->shades[2]);
  struct row {
    int style;
    std::set<pixel> colours;
  };
  // The sets must match exactly: each listed shade must appear somewhere in the picture, and no
  // other colour may appear at all.
  const row rows[] = {
      {BACKGROUND_BLACK, {black}},          {BACKGROUND_SOLID, {c3}},
      {BACKGROUND_LINES, {black, c2}},      {BACKGROUND_TWO_COLOUR_LINES, {black, c1, c2}},
      {BACKGROUND_BUBBLES, {black, c1, c2, c3}}, {BACKGROUND_DIAGONAL_MAZE, {black, c1, c2}},
  };
  for (const row& r : rows) {
    vorn_bitmap b = draw_style(r.style, 200, 120);
    const std::vector<pixel> px = pixels_of(b);
    EXPECT_EQ(r.colours, std::set<pixel>(px.begin(), px.end())) << style_names[r.style];
  }
  // The brighter strokes of the two-colour maze are a minority.
  vorn_bitmap b = draw_style(BACKGROUND_TWO_COLOUR_LINES, 400, 200);
  int bright = 0, dim = 0;
  for (const pixel& p : pixels_of(b)) {
    bright += p == c1;
    dim += p == c2;
  }
  EXPECT_GT(bright, 0);
  // Bright strokes must be fewer than a third of the dim ones; 1000 bright pixels, for example,
  // need more than 3000 dim ones.
  EXPECT_LT(bright * 3, dim);
}

TEST(BackgroundPatterns, AWiderPictureOnlyAddsCellsAtTheRight)
{
  use_blue_theme();
  for (int style : {BACKGROUND_LINES, BACKGROUND_TWO_COLOUR_LINES, BACKGROUND_BUBBLES, BACKGROUND_DIAGONAL_MAZE}) {
    vorn_bitmap narrow = draw_style(style, 1024, 80);
    vorn_bitmap wide = draw_style(style, 1280, 80);
    // Strokes and rings reach a few pixels into their neighbours' cells.
    EXPECT_TRUE(pixels_of(narrow, 1000) == pixels_of(wide, 1000)) << style_names[style];
    // And the same picture again on a second build.
    vorn_bitmap again = draw_style(style, 1024, 80);
    EXPECT_TRUE(pixels_of(narrow) == pixels_of(again)) << style_names[style];
  }
}

TEST(BackgroundPlan, RebuildsOnlyWhenOutgrownOrTheLookChanged)
{
  struct row {
    bool exists;
    int pw, ph, ww, wh;
    bool look_changed, force;
    background_plan expected;
  };
  // Traced from the first rows: a 984 by 710 window rounds up to 1024 by 768, but a 1024 by 768
  // window needs 1280 by 1024, since the picture must be strictly larger than the window.
  const row rows[] = {
      // The first picture: the next multiples of 256 above the window.
      {false, -1, -1, 984, 710, true, false, {true, 1024, 768}},
      {false, -1, -1, 1024, 768, true, false, {true, 1280, 1024}},
      {false, -1, -1, 1, 1, true, false, {true, 256, 256}},
      // Growing inside the picture, or shrinking: kept.
      {true, 1024, 768, 1000, 710, false, false, {false, 0, 0}},
      {true, 1024, 768, 1024, 768, false, false, {false, 0, 0}},
      {true, 1024, 768, 300, 200, false, false, {false, 0, 0}},
      // Outgrown in one direction: one step beyond the larger of the two.
      {true, 1024, 768, 1030, 710, false, false, {true, 1280, 1024}},
      {true, 1024, 768, 900, 800, false, false, {true, 1280, 1024}},
      // A new style or theme, or a forced rebuild, keeps a picture that fits.
      {true, 1024, 768, 984, 710, true, false, {true, 1024, 768}},
      {true, 1024, 768, 984, 710, false, true, {true, 1024, 768}},
      {true, 1024, 768, 1100, 710, true, false, {true, 1280, 1024}},
  };
  for (const row& r : rows) {
    const background_plan p = plan_background(r.exists, r.pw, r.ph, r.ww, r.wh, r.look_changed, r.force);
    // Compared as vectors so that a failure shows all three fields together, with the picture and
    // window sizes in the message.
    EXPECT_EQ(std::vector<int>({r.expected.rebuild, r.expected.width, r.expected.height}),
              std::vector<int>({p.rebuild, p.width, p.height}))
        << r.pw << "x" << r.ph << " window " << r.ww << "x" << r.wh;
  }
}

TEST(MainCaption, PlacedInTheCornerTheLayoutLeavesFree)
{
  struct row {
    int layout;
    caption_placement expected;
  };
  // Window 984 x 710, text 130 x 14, logo 172 x 43: caption 172 x 52.
  auto placed = [](int lx, int ly, int tx, int ty, int x, int y) {
    caption_placement c;
    c.logo_x = lx;
    c.logo_y = ly;
    c.text_x = tx;
    c.text_y = ty;
    c.x = x;
    c.y = y;
    c.width = 172;
    c.height = 52;
    return c;
  };
  // Layout 2 puts the caption at the top left, layout 1 at the bottom left with y = 710 - 52 =
  // 658, and layouts 0 and 7 at the bottom right with x = 984 - 172 = 812.
  const row rows[] = {
      {2, placed(0, 0, 21, 38, 0, 0)},
      {1, placed(0, 663, 21, 696, 0, 658)},
      {0, placed(812, 663, 833, 696, 812, 658)},
      {7, placed(812, 663, 833, 696, 812, 658)},
  };
  for (const row& r : rows) {
    const caption_placement c = place_caption(r.layout, 984, 710, 130, 14, 172, 43);
    const caption_placement& e = r.expected;
    EXPECT_EQ(std::vector<int>({e.logo_x, e.logo_y, e.text_x, e.text_y, e.x, e.y, e.width, e.height}),
              std::vector<int>({c.logo_x, c.logo_y, c.text_x, c.text_y, c.x, c.y, c.width, c.height}))
        << "layout " << r.layout;
  }
  // A text wider than the logo sets the width.
  EXPECT_EQ(200, place_caption(2, 984, 710, 200, 14, 172, 43).width);
  // With a text 200 wide, the logo is centred over it at (200 - 172) / 2 = 14.
  EXPECT_EQ(14, place_caption(2, 984, 710, 200, 14, 172, 43).logo_x);

  const caption_placement c = place_caption(2, 984, 710, 130, 14, 172, 43);
  struct hit_row {
    int x, y;
    bool inside;
  };
  // These rows show that column 0 and row 0 do not count as hits, while column 171 and row 51 do.
  const hit_row hits[] = {{1, 1, true}, {0, 10, false}, {10, 0, false}, {171, 51, true}, {172, 10, false},
                          {10, 52, false}};
  for (const hit_row& h : hits)
    EXPECT_EQ(h.inside, caption_hit(c, h.x, h.y)) << h.x << "," << h.y;
}

namespace {

class MainWindowPainting : public mw_input_test {
protected:
  void mouse(wxEventType type, int x, int y, bool left_down) { send_mouse_event(window, type, wxPoint(x, y), left_down); }
  // Repaints until the caption's width is set; the tests zero caption_rect[2] first whenever they
  // need to wait for a fresh paint rather than an earlier one.
  bool painted_caption()
  {
    return wait_until([this] {
      window->Refresh();
      window->Update();
      wxYield();
      return window->caption_rect[2] > 0;
    });
  }
};

}  // namespace

TEST_F(MainWindowPainting, FirstLayoutBuildsAPictureLargerThanTheWindow)
{
  ASSERT_NE(nullptr, window->background_bitmap);
  const wxSize client = window->GetClientSize();
  EXPECT_GT(window->background_width, client.GetWidth());
  EXPECT_GT(window->background_height, client.GetHeight());
  EXPECT_EQ(0, window->background_width % 256);
  EXPECT_EQ(0, window->background_height % 256);
  EXPECT_EQ(window->background_width, window->background_bitmap->GetWidth());

  // A layout in a window that still fits keeps the same picture; a new style
  // brings a new one of the same size.
  const vorn_bitmap* before = window->background_bitmap;
  // A layout in a window that still fits keeps the same picture object, so the pointer is
  // unchanged.
  window->do_layout();
  EXPECT_EQ(before, window->background_bitmap);
  const int width = window->background_width;
  // Switches between 4 and 2 from whichever value is current, so the setting always changes.
  DConfig::SetThemeBgSetting(DConfig::GetThemeBgSetting() == 4 ? 2 : 4);
  window->do_layout();
  EXPECT_EQ(width, window->background_width);
  EXPECT_EQ(width, window->background_bitmap->GetWidth());
}

TEST_F(MainWindowPainting, PaintWithoutAPictureLogsAndDrawsNothing)
{
  debug_log_capture log;
  const debug_level_guard debug_level(2);
  delete window->background_bitmap;
  window->background_bitmap = nullptr;
  EXPECT_TRUE(wait_until([&] {
    window->Refresh();
    window->Update();
    wxYield();
    return log.text().find("Error in vorn_mw::repaint_handler() - no background image?\n") != std::string::npos;
  }));
  // A new picture is built before the test ends, so the window is not left without one.
  window->update_background_bitmap(1);
}

TEST_F(MainWindowPainting, CaptionClickOpensTheMainPageOncePerPress)
{
  DConfig::SetCurrentLayout(2);
  window->do_layout();
  ASSERT_TRUE(painted_caption());
  EXPECT_EQ(0, window->caption_rect[0]);
  EXPECT_EQ(0, window->caption_rect[1]);
  EXPECT_GE(window->caption_rect[2], 172);
  // Cleared so that only opens caused by this test are counted.
  url_open_pending = 0;

  mouse(wxEVT_LEFT_DOWN, 20, 10, true);
  EXPECT_EQ(1, url_open_pending);
  EXPECT_STREQ("http://localhost/?tv", url_to_open);
  // The message about opening the page appears in the display text only after a tick.
  window->tick();
  EXPECT_NE(std::string::npos, display_text().find("Opening the main Yorvane web page in your browser..."));

  // Moving with the button still held opens nothing more.
  url_open_pending = 0;
  mouse(wxEVT_MOTION, 25, 12, true);
  EXPECT_EQ(0, url_open_pending);
  mouse(wxEVT_LEFT_UP, 25, 12, false);
  // A new press after the release opens the page again.
  mouse(wxEVT_LEFT_DOWN, 25, 12, true);
  EXPECT_EQ(1, url_open_pending);
  mouse(wxEVT_LEFT_UP, 25, 12, false);

  // Outside the caption, or on its edge, nothing.
  url_open_pending = 0;
  // Column 0 is the caption's edge, where a press opens nothing, just as a press far outside it
  // does.
  mouse(wxEVT_LEFT_DOWN, 0, 10, true);
  mouse(wxEVT_LEFT_UP, 0, 10, false);
  mouse(wxEVT_LEFT_DOWN, 500, 300, true);
  mouse(wxEVT_LEFT_UP, 500, 300, false);
  EXPECT_EQ(0, url_open_pending);
}

// The caption shows the web host at every repaint; a refused
// TAVLIN_WEB_HOST is logged by each page opened, once, never by a repaint.
TEST_F(MainWindowPainting, ARefusedWebHostIsLoggedByEachPageOpenedNotByEachRepaint)
{
  struct variable_guard {
    // The destructor removes the variable however the test exits, including through a failed
    // assertion.
    variable_guard() { setenv("TAVLIN_WEB_HOST", "[::1]:8080", 1); }
    ~variable_guard() { unsetenv("TAVLIN_WEB_HOST"); }
  } variable;
  const std::string line = "Ignoring TAVLIN_WEB_HOST '[::1]:8080': expected host:port.\n";
  debug_log_capture log;
  const debug_level_guard debug_level(1);
  DConfig::SetCurrentLayout(2);
  window->do_layout();
  for (int i = 0; i < 5; ++i) {
    // Zeroed before each round, so that each round waits for a new paint of its own.
    window->caption_rect[2] = 0;
    ASSERT_TRUE(painted_caption());
  }
  EXPECT_EQ(0, occurrences(log.text(), line));
  // Each opened page adds exactly one log line; the refused value leaves the address at the
  // localhost default.
  for (int opened = 1; opened <= 2; ++opened) {
    mouse(wxEVT_LEFT_DOWN, 20, 10, true);
    mouse(wxEVT_LEFT_UP, 20, 10, false);
    EXPECT_STREQ("http://localhost/?tv", url_to_open);
    EXPECT_EQ(opened, occurrences(log.text(), line)) << log.text();
  }
  // Cleared so that later tests do not inherit a pending open.
  url_open_pending = 0;
}

TEST_F(MainWindowPainting, CaptionMovesToTheBottomRightInTheEmbeddedLayout)
{
  DConfig::SetCurrentLayout(0);
  window->do_layout();
  window->caption_rect[2] = 0;
  ASSERT_TRUE(painted_caption());
  const wxSize client = window->GetClientSize();
  // In the embedded layout, the caption's right and bottom edges meet those of the client area.
  EXPECT_EQ(client.GetWidth(), window->caption_rect[0] + window->caption_rect[2]);
  EXPECT_EQ(client.GetHeight(), window->caption_rect[1] + window->caption_rect[3]);
}

TEST_F(MainWindowPainting, WebAddressIsInASmallUnderlinedFixedWidthFont)
{
  // The font is checked only after the caption has been painted at least once.
  ASSERT_TRUE(painted_caption());
  const wxFont* font = main_caption_font();
  ASSERT_NE(nullptr, font);
  EXPECT_EQ(9, font->GetPointSize());
  EXPECT_EQ(wxFONTFAMILY_TELETYPE, font->GetFamily());
  EXPECT_EQ(wxFONTSTYLE_NORMAL, font->GetStyle());
  EXPECT_EQ(wxFONTWEIGHT_NORMAL, font->GetWeight());
  EXPECT_TRUE(font->GetUnderlined());
}

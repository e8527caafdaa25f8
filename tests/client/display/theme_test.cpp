/*
 * Checks that the theme codes read through the display hooks choose the button and background
 * themes that switch_themes installs. The fixture builds the theme tables, then installs a hook
 * object whose two codes each test sets. pick writes both codes and then calls switch_themes, so
 * every assertion reads current_button_theme and current_bg_theme right after a pick. TearDown
 * passes null to set_display_hooks so the fixture's hook object, which dies with the fixture, is
 * not left installed.
 */
#include <gtest/gtest.h>

#include "pixel_fixture.h"
#include "vorn_display_hooks.h"
#include "vorn_theme.h"

namespace {

// Hook stub whose two codes start at 0 and are returned as they stand: button for the button
// theme, background for the background theme.
struct theme_codes : vorn_display_hooks {
  int button = 0;
  int background = 0;
  int GetCurrentTheme() override { return button; }
  int GetCurrentBackgroundTheme() override { return background; }
};

class Themes : public ::testing::Test {
protected:
  void SetUp() override
  {
    build_themes();
    set_display_hooks(&codes);
  }
  void TearDown() override { set_display_hooks(nullptr); }
  void pick(int button, int background)
  {
    codes.button = button;
    codes.background = background;
    // Both codes are written before the switch, so it sees this pair and not the previous one.
    switch_themes();
  }
  theme_codes codes;
};

}  // namespace

// Codes 1, 3 and -5 expect the same blue values, so unknown codes, negative ones included, fall
// back to the theme of code 1.
TEST_F(Themes, CodesPickTheirThemesAndUnknownCodesPickBlue)
{
  struct {
    int code;
    vorn_rgb first_shade;
    vorn_rgb panel_frame;
  } cases[] = {
      {2, {80, 0, 0}, {192, 0, 0}},        {40, {80, 32, 16}, {160, 96, 64}}, {0, {80, 80, 0}, {192, 192, 0}},
      {50, {48, 80, 0}, {144, 192, 0}},    {60, {0, 80, 0}, {0, 192, 0}},     {70, {0, 56, 80}, {48, 144, 192}},
      {1, {0, 0, 96}, {48, 48, 192}},      {3, {0, 0, 96}, {48, 48, 192}},    {-5, {0, 0, 96}, {48, 48, 192}},
      {80, {80, 0, 80}, {192, 96, 192}},   {90, {64, 64, 64}, {192, 192, 192}},
  };
  for (const auto& c : cases) {
    pick(c.code, c.code);
    ASSERT_TRUE(current_bg_theme && current_button_theme);
    EXPECT_EQ(c.first_shade, current_bg_theme->shades[0]) << c.code;
    EXPECT_EQ(c.panel_frame, (*current_button_theme)[VORN_THEME_PANEL_FRAME]) << c.code;
  }
}

TEST_F(Themes, ColourTableSamples)
{
  struct {
    int code;
    int role;
    vorn_rgb colour;
  } cases[] = {
      {2, VORN_THEME_HIGHLIGHT_BORDER, {255, 192, 0}}, {0, VORN_THEME_HIGHLIGHT_FILL, {96, 96, 96}},
      {1, VORN_THEME_HIGHLIGHT_LABEL, {255, 255, 0}},  {90, VORN_THEME_HIGHLIGHT_LABEL, {255, 255, 255}},
      {60, VORN_THEME_NORMAL_HOVER_BORDER, {64, 128, 64}}, {70, VORN_THEME_LATCHED_BORDER, {0, 192, 255}},
      {90, VORN_THEME_PRESSED_FILL, {32, 32, 32}},     {40, VORN_THEME_PRESSED_LABEL, {192, 192, 192}},
      {80, VORN_THEME_LATCHED_HOVER_BORDER, {96, 48, 96}}, {50, VORN_THEME_DISABLED_BORDER, {72, 96, 48}},
      {1, VORN_THEME_DISABLED_LABEL, {96, 96, 96}},    {90, VORN_THEME_NORMAL_FILL, {48, 48, 48}},
  };
  for (const auto& c : cases) {
    // The background stays at code 2 so only the button code varies; role indexes the button
    // theme's colour table.
    pick(c.code, 2);
    EXPECT_EQ(c.colour, (*current_button_theme)[c.role]) << "code " << c.code << " role " << c.role;
  }
  pick(1, 90);
  EXPECT_EQ(rgb(16, 16, 16), current_bg_theme->shades[2]);
  pick(1, 40);
  EXPECT_EQ(rgb(56, 24, 16), current_bg_theme->shades[1]);
}

TEST_F(Themes, BlueWritesEnabledLabelsInYellowOthersInWhite)
{
  // Six role indexes that this test treats as label roles: yellow under code 1 and white under
  // every other code.
  const int labels[] = {4, 7, 10, 13, 19, 22};
  for (const auto& t : vorn_theme_codes) {
    pick(t.code, 0);
    vorn_rgb expected = t.code == 1 ? vorn_rgb{255, 255, 0} : vorn_rgb{255, 255, 255};
    for (int role : labels)
      EXPECT_EQ(expected, (*current_button_theme)[role]) << t.label << " " << role;
    // The pressed and disabled labels keep the same grey under every code.
    EXPECT_EQ(rgb(192, 192, 192), (*current_button_theme)[VORN_THEME_PRESSED_LABEL]);
    EXPECT_EQ(rgb(96, 96, 96), (*current_button_theme)[VORN_THEME_DISABLED_LABEL]);
  }
}

TEST_F(Themes, KindsSwitchIndependently)
{
  // Shade 0 matches code 2's row in the first test while the frame matches code 90's, so each kind
  // follows its own hook.
  pick(90, 2);
  EXPECT_EQ(rgb(80, 0, 0), current_bg_theme->shades[0]);
  EXPECT_EQ(rgb(192, 192, 192), (*current_button_theme)[VORN_THEME_PANEL_FRAME]);
}

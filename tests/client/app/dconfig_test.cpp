/*
 * Tests DConfig, the per-player configuration records, by driving its static interface and
 * checking values, log lines and window effects. Covered are validate's repair of loaded values,
 * the defaults of a new record, and how font values are applied to the shared glyph fonts and
 * stored back. Also covered are the setters' effects, the record list, the identifier and popup
 * geometry. The fixture makes eight glyph fonts and clears every record and the window link around
 * each test, so each test starts with no current record and no window. Window effects are read
 * from the recording link's calls list, and log lines are read as the text added after a saved
 * length.
 */
#include "config_system_settings.h"
#include "configured_font_value.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "log_capture.h"
#include "quoted_server_text.h"
#include "recording_window_link_fixture.h"
#include "vorn_glyph_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The records, the current record and the window link are reached through static DConfig calls, so
// this fixture clears them on both sides of every test to stop one test's state from reaching the
// next.
class DConfigTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The size 8 matches the font_size a new record holds and the main_font_size the reset test
    // expects after a reset.
    create_glyph_fonts(8);
    DConfig::reset_all_for_tests();
    DConfig::set_window_link(nullptr);
  }
  void TearDown() override
  {
    // The window is detached before the records are cleared, so nothing the reset does can reach a
    // window owned by this fixture.
    DConfig::set_window_link(nullptr);
    DConfig::reset_all_for_tests();
  }
  // A current unnamed default record with the recording window attached.
  void make_current_with_window()
  {
    // The link is still null here, so whatever setting up the record does, the window's calls list
    // holds only what the test itself does afterwards.
    DConfig::setup_default_config("");
    DConfig::set_window_link(&window);
  }
  // Each effect a setter has on the window is kept in calls as a short string such as "check 29
  // 1"; tests also set its playing and audio_starts flags to choose a branch.
  recording_window_link window;
};

// One row of the repair table: the value stored before validate runs, and the value expected after
// it.
struct clamp_case {
  dconfig_setting setting;
  int loaded;
  int repaired;
};

// Why a setting's value is repaired, in the log's words: a switch keeps its
// lowest bit, a theme is a code the client has a theme of, and every other
// setting has the range the settings table gives it.
std::string repair_reason(dconfig_setting setting)
{
  // The text must match the log word for word; for example, automap size 50 is expected to log
  // "Repairing configured <name> '50': not an odd number from 5 to 49; using 9.".
  switch (setting) {
  case cfg_group_status_display:
  case cfg_current_layout:
    return "not from 0 to 2";
  case cfg_current_theme:
  case cfg_current_background_theme:
    return "not a theme code the client knows";
  case cfg_font_colors_setting:
    return "not from 0 to 3";
  case cfg_theme_bg_setting:
    return "not from 0 to 5";
  case cfg_automap_size:
    return "not an odd number from 5 to 49";
  case cfg_input_height:
    return "not from 24 to 800";
  case cfg_channel_window_height:
    return "not from 10 to 80";
  default:
    // A switch keeps only its lowest bit, so 2 becomes 0, 3 becomes 1, and -1 and -3 become 1
    // while -2 becomes 0.
    return "a switch keeps only its lowest bit";
  }
}

// Every setting of the table, each repair logged at the starting level with
// the value found and the one used; a value in range stays, unlogged.
TEST_F(DConfigTest, ValidateRepairsEverySettingAsTheTableSays)
{
  debug_log_capture log;
  // The repair lines are expected at debug level 1, so the test runs at that level.
  const debug_level_guard level(1);
  // Out-of-range values do not all go to one bound: current_layout 7 becomes 2 while
  // group_status_display 3 becomes 0, and an unknown theme becomes 1 for the theme but 2 for the
  // background. Each row therefore pins one setting's own rule.
  const clamp_case cases[] = {
      {cfg_keypad_walking, 2, 0},          {cfg_keypad_walking, 3, 1},
      {cfg_keypad_walking, -1, 1},         {cfg_keypad_walking, 1, 1},
      {cfg_colorflash_enable, 6, 0},       {cfg_automap_docked, 5, 1},
      {cfg_group_status_display, -1, 0},   {cfg_group_status_display, 3, 0},
      {cfg_group_status_display, 2, 2},    {cfg_current_layout, -1, 0},
      {cfg_current_layout, 7, 2},          {cfg_current_layout, 1, 1},
      {cfg_current_theme, 999, 1},         {cfg_current_background_theme, -5, 2},
      {cfg_current_theme, 90, 90},         {cfg_current_background_theme, 0, 0},
      {cfg_current_theme, 2147483647, 1},  {cfg_current_background_theme, 1, 1},
      {cfg_font_colors_setting, 4, 0},     {cfg_font_colors_setting, -1, 0},
      {cfg_font_colors_setting, 3, 3},     {cfg_theme_bg_setting, 6, 3},
      {cfg_theme_bg_setting, 5, 5},        {cfg_theme_bg_setting, -2, 3},
      // The map's sizes: odd, from 5 to 49; an even one within draws as
      // the odd one above it.
      {cfg_automap_size, 0, 9},            {cfg_automap_size, 4, 9},
      {cfg_automap_size, 5, 5},            {cfg_automap_size, 32, 33},
      {cfg_automap_size, 48, 49},          {cfg_automap_size, 49, 49},
      {cfg_automap_size, 50, 9},           {cfg_automap_size, 400, 9},
      {cfg_input_height, 23, 48},          {cfg_input_height, 24, 24},
      {cfg_input_height, 800, 800},        {cfg_input_height, 801, 48},
      {cfg_channel_window_height, 81, 25}, {cfg_channel_window_height, 9, 25},
      {cfg_channel_window_height, 10, 10}, {cfg_channel_window_height, 80, 80},
      // The other switches, each once.
      {cfg_url_hotlinking, 2, 0},          {cfg_compact_mode, 3, 1},
      {cfg_cmd_pushthrough, -2, 0},        {cfg_local_echo, 4, 0},
      {cfg_cmd_separator, 5, 1},           {cfg_button_tooltips, 2, 0},
      {cfg_direction_button_enable, 3, 1}, {cfg_hint_button_enable, 2, 0},
      {cfg_fkey_button_display, -3, 1},    {cfg_status_bar, 2, 0},
      {cfg_sky_bar, 3, 1},                 {cfg_exp_display, 2, 0},
      {cfg_hp_display, 3, 1},              {cfg_hpbar_enable, 2, 0},
      {cfg_enemy_hp_display, 3, 1},        {cfg_enemy_hpbar_enable, 2, 0},
      {cfg_popup_display, 3, 1},           {cfg_mw_scrollbar_enable, 2, 0},
      {cfg_locking_scrollback_enable, 3, 1}, {cfg_group_status_inverted_bars, 2, 0},
      {cfg_automap_display, 3, 1},         {cfg_channel_window_enable, 2, 0},
      {cfg_channel_window_dupe, 3, 1},
  };
  // Marks each setting some row covers; the loop at the end fails for any setting without a row,
  // so a setting added to the table needs a row here.
  std::vector<bool> seen(cfg_setting_count, false);
  for (const clamp_case& c : cases) {
    const std::string name = dconfig_settings[c.setting].name;
    SCOPED_TRACE(name + " loaded as " + std::to_string(c.loaded));
    seen[c.setting] = true;
    // A fresh record per row keeps one row's repair from affecting another. Its other values are
    // defaults, which validate keeps unlogged, so the captured text holds only this row's line.
    DConfig record;
    record.set_value(c.setting, c.loaded);
    const size_t logged_before = log.text().size();
    record.validate();
    EXPECT_EQ(c.repaired, record.value(c.setting));
    const std::string said = log.text().substr(logged_before);
    // Nothing may be logged when the value is kept. For keypad_walking loaded as 2, the expected
    // line ends "'2': a switch keeps only its lowest bit; using 0.".
    EXPECT_EQ(c.repaired == c.loaded ? std::string()
                                     : "Repairing configured " + name + " '" + std::to_string(c.loaded) +
                                           "': " + repair_reason(c.setting) + "; using " +
                                           std::to_string(c.repaired) + ".\n",
              said);
  }
  for (int i = 0; i < cfg_setting_count; ++i)
    EXPECT_TRUE(seen[i]) << dconfig_settings[i].name << " has no row";
}

// The main font size is held to the sizes the fonts are drawn at, the
// repair logged as the table's are; the button font size is left alone.
TEST_F(DConfigTest, ValidateRepairsOnlyTheMainFontSize)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  // Both bounds, 2 and 150, are kept, while 1 and 151 are replaced by 10 rather than by the
  // nearest bound.
  const int cases[][2] = {{1, 10}, {2, 2}, {150, 150}, {151, 10}};
  for (const auto& c : cases) {
    DConfig record;
    record.font_size = c[0];
    // An out-of-range button size is set to show that validate leaves that field as it is.
    record.button_font_size = 999;
    const size_t logged_before = log.text().size();
    record.validate();
    EXPECT_EQ(c[1], record.font_size) << c[0];
    EXPECT_EQ(999, record.button_font_size);
    EXPECT_EQ(c[0] == c[1] ? std::string()
                           : "Repairing configured font_size '" + std::to_string(c[0]) +
                                 "': not from 2 to 150; using 10.\n",
              log.text().substr(logged_before))
        << c[0];
  }
}

TEST_F(DConfigTest, NewRecordHoldsTheDefaultsAndTheCurrentFonts)
{
  DConfig record;
  EXPECT_FALSE(record.has_name());
  EXPECT_FALSE(record.font.empty());
  EXPECT_EQ(8, record.font_size);
  EXPECT_EQ(6, record.button_font_size);
  // The values are in the settings table's order. Because cfg_setting_count is the bound, a longer
  // list fails to compile and a shorter one leaves zeros at the end, so it must be kept in step
  // with the table.
  const int expected[cfg_setting_count] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1,
                                           1, 0, 1, 1, 2, 1, 2, 0, 3, 1, 1, 9, 48, 0, 25, 1, 1};
  for (int i = 0; i < cfg_setting_count; ++i)
    EXPECT_EQ(expected[i], record.value(static_cast<dconfig_setting>(i))) << dconfig_settings[i].name;
}

TEST_F(DConfigTest, ApplyFontGivesTheGlyphFontsTheRecordsFacesAndSizes)
{
  DConfig::setup_default_config("");
  DConfig* record = DConfig::current();
  record->font_size = 12;
  record->button_font_size = 7;
  // With an empty face, only the size is applied; the large button font follows at 9 when the
  // button size is 7.
  record->button_font = "";  // no face: only the size changes
  DConfig::apply_font();
  EXPECT_EQ(12, main_font->GetPointSize());
  EXPECT_EQ(7, button_font->GetPointSize());
  EXPECT_EQ(9, button_font_large->GetPointSize());

  // A description that cannot be read still lets the record's size of 10 reach the main font.
  record->font = "not a font description at all";
  record->font_size = 10;
  DConfig::apply_font();
  EXPECT_EQ(10, main_font->GetPointSize());

  // Storing the font in use writes its size back and leaves a non-empty description in the record.
  DConfig::store_main_font(*main_font);
  EXPECT_EQ(10, record->font_size);
  EXPECT_FALSE(record->font.empty());
}

// A face the file names that this machine lacks (a font package removed
// for one start) is drawn with a fallback and logged, and stays in the
// record, and so in the file, through every store of the fonts in use,
// until the user picks a font.
TEST_F(DConfigTest, FaceNotOnThisMachineStaysInTheRecordUntilAFontIsPicked)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  DConfig::setup_default_config("");
  DConfig* record = DConfig::current();
  record->font = "NoSuchFaceXyz 10";
  record->font_size = 10;
  record->button_font = "NoSuchFaceXyz Bold 7";
  record->button_font_size = 7;
  const size_t logged_before = log.text().size();
  DConfig::apply_font();
  // The face actually drawn is read back, because which fallback is chosen depends on the fonts
  // installed on the machine.
  const std::string drawn = main_font->GetFaceName().utf8_str().data();
  EXPECT_NE("NoSuchFaceXyz", drawn);
  EXPECT_TRUE(main_font->IsOk());
  EXPECT_EQ(10, main_font->GetPointSize());
  EXPECT_EQ(7, button_font->GetPointSize());
  const std::string said = log.text().substr(logged_before);
  EXPECT_NE(std::string::npos,
            said.find("The face 'NoSuchFaceXyz' of the configured font 'NoSuchFaceXyz 10' is not on this machine; "
                      "drawing with '" + drawn + "' until another font is picked.\n"))
      << said;
  EXPECT_NE(std::string::npos, said.find("The face 'NoSuchFaceXyz' of the configured button_font "
                                         "'NoSuchFaceXyz Bold 7' is not on this machine;"))
      << said;

  // The window stores the fonts it draws with, at every change of size.
  main_font->SetPointSize(12);
  // The stored size follows the font in use (12), but the description keeps the face named in the
  // file rather than the fallback drawn.
  DConfig::store_main_font(*main_font);
  DConfig::store_button_font(*button_font);
  EXPECT_EQ("NoSuchFaceXyz 10", record->font);
  EXPECT_EQ(12, record->font_size);
  EXPECT_EQ("NoSuchFaceXyz Bold 7", record->button_font);

  // A face this machine has is stored as drawn.
  record->font = drawn + " 10";
  // Once the face is present, storing writes the drawn description, and missing_font_face finds
  // nothing missing in it.
  DConfig::apply_font();
  DConfig::store_main_font(*main_font);
  EXPECT_NE(std::string::npos, record->font.find(drawn)) << record->font;
  EXPECT_TRUE(missing_font_face(record->font).empty());

  // A pick replaces the face the file named.
  record->font = "NoSuchFaceXyz 10";
  DConfig::apply_font();
  // A pick is a choice by the user, so it replaces the missing face; the following store keeps the
  // picked face.
  DConfig::pick_main_font(*main_font);
  DConfig::store_main_font(*main_font);
  EXPECT_EQ(std::string::npos, record->font.find("NoSuchFaceXyz")) << record->font;
  DConfig::pick_button_font(*button_font);
  EXPECT_EQ(std::string::npos, record->button_font.find("NoSuchFaceXyz")) << record->button_font;
}

// Whatever a font value holds, one the client does not draw as written (a
// face missing in Latin-1 or UTF-8, no size and a missing face, no face at
// all, a size of 0 or below) is drawn with the fallback the fonts have,
// logged once with that face and what is wrong with the value, and stays
// in the record as written through the stores of the fonts
// in use. A value drawn as written in the client's own form, or none,
// follows the font in use, as it always did.
TEST_F(DConfigTest, FontValueNotDrawnAsWrittenIsLoggedAndKept)
{
  debug_log_capture log;
  const debug_level_guard level(1);
  DConfig::setup_default_config("");
  DConfig* record = DConfig::current();
  const std::string fallback = main_font->GetFaceName().utf8_str().data();
  const std::string button_fallback = ::button_font->GetFaceName().utf8_str().data();
  struct {
    const char* name;
    bool button;
    std::string value;
    std::string logged;  // the line, "#" standing for the face drawn; empty: none
  } cases[] = {
      {"Latin-1 face this machine lacks", false, "Z\xe9" "bra 11",
       "The face 'Z\\xe9bra' of the configured font 'Z\\xe9bra 11' is not on this machine; drawing with '#' "
       "until another font is picked.\n"},
      {"Latin-1 button face this machine lacks", true, "B\xe9ta 6",
       "The face 'B\\xe9ta' of the configured button_font 'B\\xe9ta 6' is not on this machine; drawing with '#' "
       "until another font is picked.\n"},
      {"UTF-8 face this machine lacks", false, "Z\xc3\xa9" "bra 11",
       "The face 'Z\\xc3\\xa9bra' of the configured font 'Z\\xc3\\xa9bra 11' is not on this machine; drawing with "
       "'#' until another font is picked.\n"},
      {"no size, a face this machine lacks", false, "Zebra",
       "The face 'Zebra' of the configured font 'Zebra' is not on this machine; drawing with '#' until another "
       "font is picked.\n"},
      {"a style, no size, a face this machine lacks", true, "Zebra Bold",
       "The face 'Zebra' of the configured button_font 'Zebra Bold' is not on this machine; drawing with '#' "
       "until another font is picked.\n"},
      {"only a size", false, "12",
       "The configured font '12' names no face; drawing with '#' until another font is picked.\n"},
      {"only a style and a size", true, "Bold 10",
       "The configured button_font 'Bold 10' names no face; drawing with '#' until another font is picked.\n"},
      {"only blanks", false, "   ",
       "The configured font '   ' names no face; drawing with '#' until another font is picked.\n"},
      {"a size of 0", false, "Monospace 0",
       "The configured font 'Monospace 0' gives a size of 0 or below; drawing with '#' until another font is "
       "picked.\n"},
      {"a size below 0", true, "Monospace -3",
       "The configured button_font 'Monospace -3' gives a size of 0 or below; drawing with '#' until another font "
       "is picked.\n"},
      {"a face this machine has, a style and a size of 0.0", false, fallback + " Bold 0.0",
       "The configured font '" + fallback + " Bold 0.0' gives a size of 0 or below; drawing with '#' until another "
       "font is picked.\n"},
      {"only a size of -0", true, "-0",
       "The configured button_font '-0' gives a size of 0 or below; drawing with '#' until another font is "
       "picked.\n"},
      {"a face holding ESC and a line feed, a size below 0", true, "Mo\x1b[2J\nFORGED -3",
       "The configured button_font 'Mo\\x1b[2J\\x0aFORGED -3' gives a size of 0 or below; drawing with '#' until "
       "another font is picked.\n"},
      {"a size of 0 with a plus sign", false, "Monospace +0",
       "The configured font 'Monospace +0' gives a size of 0 or below; drawing with '#' until another font is "
       "picked.\n"},
      {"a face this machine has, no size", false, fallback, ""},
      {"a face this machine has", true, button_fallback + " Bold 7", ""},
      {"a face this machine has, blanks doubled", false, "  " + fallback + "   Bold  10 ", ""},
      {"a face this machine has, the list ended by a comma", false, fallback + ", 10", ""},
      {"nothing", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the start-up fonts and a fresh default record, so the fallback
    // recorded below is the face the fonts had before this value was applied.
    DConfig::reset_all_for_tests();
    DConfig::setup_default_config("");
    record = DConfig::current();
    vorn_glyph_font* target = c.button ? ::button_font : main_font;
    std::string& value = c.button ? record->button_font : record->font;
    int& size = c.button ? record->button_font_size : record->font_size;
    const std::string face_before = target->GetFaceName().utf8_str().data();
    value = c.value;
    // The size field is set apart from the value; every case expects 9 to reach the font,
    // including values that also give a size.
    size = 9;
    const size_t logged_before = log.text().size();
    DConfig::apply_font();
    const std::string said = log.text().substr(logged_before);
    EXPECT_EQ(9, target->GetPointSize());
    std::string line = c.logged;
    // The '#' stands for face_before, because a value not drawn as written leaves the font on the
    // face it already had.
    if (!line.empty())
      line.replace(line.find('#'), 1, face_before);
    EXPECT_EQ(line, said);

    // The window stores the fonts it draws with, at every change of size.
    target->SetPointSize(11);
    if (c.button)
      DConfig::store_button_font(*target);
    else
      DConfig::store_main_font(*target);
    EXPECT_EQ(11, size);
    if (c.logged.empty()) {
      EXPECT_EQ(std::string(target->GetNativeFontInfoDesc().utf8_str().data()), value);
    } else {
      EXPECT_EQ(face_before, target->GetFaceName().utf8_str().data()) << "drawn with the fallback";
      EXPECT_EQ(c.value, value);
    }
  }
}

// The next test's text is measured in the fonts the start-up made, however
// this one's configuration changed their faces and sizes.
TEST_F(DConfigTest, ResetGivesTheGlyphFontsBackTheirFacesAndSizes)
{
  struct font_state {
    wxString face;
    int size;
    int wide_width;
  };
  // The width of ten W's is measured along with the face and size, so a change the two fields
  // would not show still changes the measure.
  auto state_of = [](const vorn_glyph_font* font) {
    int width = 0;
    font->GetTextExtent("WWWWWWWWWW", &width, nullptr);
    return font_state{font->GetFaceName(), font->GetPointSize(), width};
  };
  vorn_glyph_font* const fonts[] = {main_font, button_font, button_font_large};
  std::vector<font_state> made;
  for (const vorn_glyph_font* font : fonts)
    made.push_back(state_of(font));

  DConfig::setup_default_config("");
  DConfig* record = DConfig::current();
  record->font = "Serif Bold Italic 14";
  record->font_size = 14;
  record->button_font = "Sans Bold 11";
  record->button_font_size = 11;
  DConfig::apply_font();
  // Without a face change, matching the start-up state after the reset would prove nothing, so the
  // test stops here.
  ASSERT_NE(made[0].face, main_font->GetFaceName()) << "the configuration changed the face";
  DConfig::reset_all_for_tests();

  for (size_t i = 0; i < made.size(); ++i) {
    const font_state now = state_of(fonts[i]);
    EXPECT_EQ(made[i].face, now.face) << i;
    EXPECT_EQ(made[i].size, now.size) << i;
    EXPECT_EQ(made[i].wide_width, now.wide_width) << i;
  }
  EXPECT_EQ(8, main_font_size);
}

TEST_F(DConfigTest, AccessorsAreSafeWithoutACurrentRecord)
{
  // With a window attached but no current record, the setters must reach no window, the getters
  // must read 0, and applying fonts must only log.
  DConfig::set_window_link(&window);
  DConfig::SetDirectionButtonEnable(1);
  DConfig::SetKeypadWalking(0);
  EXPECT_EQ(0, DConfig::GetHintButtonEnable());
  EXPECT_EQ(0, DConfig::GetInputHeight());
  EXPECT_TRUE(window.calls.empty());
  DConfig::apply_font();  // logs only
}

TEST_F(DConfigTest, PlainSwitchesCheckTheirItemEveryTime)
{
  make_current_with_window();
  // The same value is set twice, and item 29 is checked both times; no "flag" effect follows for
  // this switch.
  DConfig::SetKeypadWalking(1);
  DConfig::SetKeypadWalking(1);
  EXPECT_EQ(2, window.count("check 29 1"));
  EXPECT_FALSE(window.has("flag"));
}

TEST_F(DConfigTest, PanelSwitchLaysOutOnlyWhenTheValueChanges)
{
  make_current_with_window();
  // The first call changes the value and gives the whole sequence; the second, with the same
  // value, adds no call at all, not even the check.
  DConfig::SetDirectionButtonEnable(1);
  DConfig::SetDirectionButtonEnable(1);
  EXPECT_EQ(1, window.count("layout"));
  EXPECT_EQ((std::vector<std::string>{"check 12 1", "layout", "repaint", "flag"}), window.calls);
  EXPECT_EQ(1, DConfig::GetDirectionButtonEnable());
}

TEST_F(DConfigTest, SettersWithTheirWindowEffectsInOrder)
{
  struct setter_case {
    const char* what;
    void (*set)(int);
    int value;
    bool playing;
    std::vector<std::string> calls;
  };
  // Order is part of each row. The enemy bar sets its vitals bar before the check, and "status_bar
  // 0" is sent only while playing. The scroll bar raises no "flag", input height reaches no
  // window, and an unchanged theme or background does nothing. Values 0 and 2 of group display
  // check different items, 19 and 20.
  const setter_case cases[] = {
      {"compact font", DConfig::SetCompactMode, 1, false, {"check 33 1", "main_font"}},
      {"separator", DConfig::SetCmdSeparator, 1, false, {"check 27 1", "flag"}},
      {"status bar playing", DConfig::SetStatusBar, 0, true,
       {"check 14 0", "status_bar 0", "layout", "repaint", "flag"}},
      {"status bar logged out", DConfig::SetStatusBar, 0, false, {"check 14 0", "layout", "repaint", "flag"}},
      {"sky bar", DConfig::SetSkyBar, 0, true, {"check 15 0", "sky 0", "layout", "repaint", "flag"}},
      {"exp bar", DConfig::SetExpDisplay, 0, true,
       {"check 17 0", "vitals_bar 0 0", "vitals 1", "layout", "repaint", "flag"}},
      {"enemy bar sets its flag first", DConfig::SetEnemyHpbarEnable, 0, false,
       {"vitals_bar 2 0", "check 18 0", "layout", "repaint", "flag"}},
      {"scroll bar is not told to the server", DConfig::SetMwScrollbarEnable, 0, false,
       {"check 30 0", "scrollbar", "repaint"}},
      {"group display off", DConfig::SetGroupStatusDisplay, 0, false,
       {"check 19 1", "hide_group", "layout", "repaint", "flag"}},
      {"group display horizontal", DConfig::SetGroupStatusDisplay, 2, false,
       {"check 20 1", "layout", "repaint", "flag"}},
      {"layout", DConfig::SetCurrentLayout, 1, false, {"check 8 1", "relayout", "flag"}},
      {"theme without an item", DConfig::SetCurrentTheme, 5, false, {"refresh_all 0", "flag"}},
      {"theme unchanged does nothing", DConfig::SetCurrentTheme, 1, false, {}},
      {"theme grey", DConfig::SetCurrentTheme, 90, false, {"check 53 1", "refresh_all 0", "flag"}},
      {"background unchanged does nothing", DConfig::SetCurrentBackgroundTheme, 2, false, {}},
      {"background cyan", DConfig::SetCurrentBackgroundTheme, 70, false,
       {"check 41 1", "refresh_all 1", "flag"}},
      {"style bubbles", DConfig::SetThemeBgSetting, 4, false, {"check 59 1", "refresh_all 1", "flag"}},
      {"channel window", DConfig::SetChannelWindowEnable, 1, false,
       {"channel 1", "layout", "repaint", "flag"}},
      {"font colours", DConfig::SetFontColorsSetting, 0, false, {"flag"}},
      {"input height", DConfig::SetInputHeight, 30, false, {}},
  };
  for (const setter_case& c : cases) {
    // Each row starts from defaults, because the "unchanged does nothing" rows rely on the theme
    // being 1 and the background 2.
    DConfig::reset_all_for_tests();
    make_current_with_window();
    window.calls.clear();
    window.playing = c.playing;
    c.set(c.value);
    EXPECT_EQ(c.calls, window.calls) << c.what;
  }
  // The last row set the input height to 30, and no window effect was needed for it to hold.
  EXPECT_EQ(30, DConfig::GetInputHeight());
}

TEST_F(DConfigTest, ThemeCodeWithoutItemIsStillStored)
{
  make_current_with_window();
  DConfig::SetCurrentTheme(5);
  EXPECT_EQ(5, DConfig::GetCurrentTheme());
}

TEST_F(DConfigTest, SystemAudioThatCannotStartSwitchesItselfOff)
{
  make_current_with_window();
  DConfig::SetSystemAudio(0);
  // Switching audio off raises the flag, stops audio, then unchecks item 34.
  EXPECT_EQ((std::vector<std::string>{"flag", "stop_audio", "check 34 0"}), window.calls);
  window.calls.clear();
  window.audio_starts = false;
  // When audio cannot start, turning it on leaves the stored value at 0, stops audio and ends by
  // unchecking the item, so the menu matches the value.
  DConfig::SetSystemAudio(1);
  EXPECT_EQ(0, DConfig::GetSystemAudio());
  EXPECT_TRUE(window.has("stop_audio"));
  EXPECT_EQ("check 34 0", window.calls.back());
}

TEST_F(DConfigTest, FirstCharacterTakesOverTheUnnamedRecordAndTheSecondGetsACopy)
{
  make_current_with_window();
  DConfig::SetInputHeight(100);
  // The first player takes over the unnamed record, so the list still holds one record and keeps
  // the input height of 100.
  DConfig::select_for_player("Arlen");
  ASSERT_EQ(1u, DConfig::get_list().configs.size());
  EXPECT_EQ("Arlen", DConfig::current()->name);
  EXPECT_EQ(100, DConfig::GetInputHeight());

  // A later player gets a copy of the current record; the change to 60 stays with Brisk, and Arlen
  // still reads 100.
  DConfig::select_for_player("Brisk");
  ASSERT_EQ(2u, DConfig::get_list().configs.size());
  EXPECT_EQ("Brisk", DConfig::current()->name);
  EXPECT_EQ(100, DConfig::GetInputHeight());
  DConfig::SetInputHeight(60);
  DConfig::select_for_player("Arlen");
  EXPECT_EQ(100, DConfig::GetInputHeight());
}

TEST_F(DConfigTest, ChangingCharacterBringsMenusAndPaletteInLine)
{
  make_current_with_window();
  DConfig::select_for_player("Arlen");
  DConfig::SetKeypadWalking(0);
  DConfig::SetFontColorsSetting(2);
  DConfig::select_for_player("Brisk");  // a copy of Arlen
  // set_value changes the record without any window effect, so only the change of player can bring
  // the menus in line.
  DConfig::current()->set_value(cfg_keypad_walking, 1);
  DConfig::current()->set_value(cfg_font_colors_setting, 1);
  window.calls.clear();
  // Going back to Arlen checks item 29 for keypad walking 0, checks item 62 and sets the palette
  // for colours 2, and applies both fonts again.
  DConfig::select_for_player("Arlen");
  EXPECT_TRUE(window.has("check 29 0"));
  EXPECT_TRUE(window.has("check 62 1"));
  EXPECT_TRUE(window.has("font_colors 2"));
  EXPECT_TRUE(window.has("main_font"));
  EXPECT_TRUE(window.has("button_font"));
}

TEST_F(DConfigTest, CreateNewConfigWithoutAnOldRecordMakesADefaultOne)
{
  // Given no old record, a default one is made under the name and is found in the list by that
  // name.
  DConfig* record = DConfig::create_new_config("Cato", nullptr);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ("Cato", record->name);
  EXPECT_EQ(record, DConfig::find("Cato"));
}

TEST_F(DConfigTest, AddReplacesTheRecordOfTheSameNameExactly)
{
  DConfig first;
  first.set_name("Arlen");
  DConfig::add(first);
  DConfig other;
  other.set_name("arlen");
  // Names are compared exactly, so "Arlen" and "arlen" are two records. Adding "Arlen" again keeps
  // the count at 2 and returns the stored record holding the new values.
  DConfig::add(other);
  EXPECT_EQ(2u, DConfig::get_list().configs.size());
  DConfig replacement;
  replacement.set_name("Arlen");
  replacement.set_value(cfg_input_height, 77);
  DConfig* stored = DConfig::add(replacement);
  EXPECT_EQ(2u, DConfig::get_list().configs.size());
  EXPECT_EQ(77, stored->value(cfg_input_height));
  EXPECT_EQ(stored, DConfig::find("Arlen"));
}

// Record names come from the settings file and the server: the lines that
// name them quote them.
TEST_F(DConfigTest, LinesNamingARecordQuoteItsName)
{
  // The name holds an ESC, a line feed, a backslash and 300 more characters. It is added twice so
  // the replacing line is logged, and it is named again in the setup line.
  const std::string name = "Arlen\x1b[2J\nforged line\\" + numbered_text(300);
  log_capture log;
  DConfig first;
  first.set_name(name.c_str());
  DConfig::add(first);
  DConfig::add(first);
  DConfig::setup_default_config(name.c_str());
  const std::string said = log.text();
  EXPECT_NE(said.find("DConfig::add(), replacing config for " + log_quoted(name) + ".\n"), std::string::npos)
      << said;
  EXPECT_NE(said.find("DConfig::setup_default_config() - trying to use previous config '" + log_quoted(name) +
                      "'.\n"),
            std::string::npos)
      << said;
  // Neither the raw ESC nor a line feed followed by the name's text may reach the log.
  EXPECT_EQ(said.find("\x1b"), std::string::npos);
  EXPECT_EQ(said.find("\nforged line"), std::string::npos);
}

TEST_F(DConfigTest, DefaultUuidIsDfltAndHexDigits)
{
  DConfig::create_default_uuid();
  // The default identifier is 32 characters: "DFLT" followed by 28 lowercase hex digits.
  ASSERT_EQ(32u, std::strlen(uuid));
  EXPECT_EQ(0, std::strncmp(uuid, "DFLT", 4));
  for (int i = 4; i < 32; ++i)
    EXPECT_NE(nullptr, std::strchr("0123456789abcdef", uuid[i])) << i;
}

TEST_F(DConfigTest, SetUuidKeepsUpToThirtyTwoCharactersAndEmptyMakesADefault)
{
  const std::string thirty_two(32, 'a');
  // Taking an identifier also sets the creation time to a non-zero value and the last voting time
  // to the same value.
  DConfig::set_uuid(thirty_two.c_str());
  EXPECT_EQ(thirty_two, uuid);
  EXPECT_NE(0, uuid_create_time);
  EXPECT_EQ(uuid_create_time, last_voting_time);
  // One more is refused, not cut: the identifier stays as it was.
  DConfig::set_uuid(std::string(33, 'b').c_str());
  EXPECT_EQ(thirty_two, uuid);
  // An empty identifier makes a default one; a null pointer also leaves a 32-character identifier.
  DConfig::set_uuid("");
  EXPECT_EQ(0, std::strncmp(uuid, "DFLT", 4));
  DConfig::set_uuid(nullptr);
  EXPECT_EQ(32u, std::strlen(uuid));
}

TEST_F(DConfigTest, PopupGeometryDefaultsAndUpdates)
{
  DConfig::setup_default_config("");
  popup_window_geometry g;
  // A popup with no record gets its name and defaults of 48, 48 with width 0.
  DConfig::GetPopupWindowGeometry(&g, "who");
  EXPECT_STREQ("who", g.name);
  EXPECT_EQ(48, g.x);
  EXPECT_EQ(48, g.y);
  EXPECT_EQ(0, g.width);

  g.x = 5;
  g.width = 300;
  // Setting twice under the same name updates one record rather than adding a second, and the last
  // x, 7, wins while the width stays 300.
  DConfig::SetPopupWindowGeometry(g);
  g.x = 7;
  DConfig::SetPopupWindowGeometry(g);
  EXPECT_EQ(1u, DConfig::current()->popup_window_list.size());
  popup_window_geometry back;
  DConfig::GetPopupWindowGeometry(&back, "who");
  EXPECT_EQ(7, back.x);
  EXPECT_EQ(300, back.width);
}

TEST_F(DConfigTest, LongPopupNamesAreCutToTheField)
{
  DConfig::setup_default_config("");
  const std::string long_name(500, 'p');
  popup_window_geometry g;
  // A long name is cut to 99 characters, both in the geometry handed out and in the one read back
  // after storing.
  DConfig::GetPopupWindowGeometry(&g, long_name.c_str());
  EXPECT_EQ(99u, std::strlen(g.name));
  DConfig::SetPopupWindowGeometry(g);
  popup_window_geometry back;
  DConfig::GetPopupWindowGeometry(&back, long_name.c_str());
  EXPECT_EQ(99u, std::strlen(back.name));
}

TEST_F(DConfigTest, CopyReversesThePopupRecords)
{
  DConfig original;
  popup_window_geometry a, b;
  a.set_name("a");
  b.set_name("b");
  original.popup_window_list.push_back(a);
  original.popup_window_list.push_back(b);
  DConfig copy;
  // copy_from reverses the list: a and b were pushed in that order, and the copy holds b first.
  copy.copy_from(original);
  ASSERT_EQ(2u, copy.popup_window_list.size());
  EXPECT_STREQ("b", copy.popup_window_list.front().name);
}

TEST_F(DConfigTest, UseDefaultPreferencesKeepsFontsAndPopupRecords)
{
  make_current_with_window();
  DConfig* record = DConfig::current();
  record->font_size = 14;
  record->set_value(cfg_local_echo, 0);
  record->set_value(cfg_input_height, 200);
  popup_window_geometry g;
  g.set_name("who");
  record->popup_window_list.push_back(g);
  // Restoring defaults keeps the font size and popup records but resets the settings: local echo
  // goes back to 1, input height to 48, and item 28 is checked again.
  DConfig::reset_to_defaults();
  EXPECT_EQ(14, record->font_size);
  EXPECT_EQ(1u, record->popup_window_list.size());
  EXPECT_EQ(1, DConfig::GetLocalEcho());
  EXPECT_EQ(48, DConfig::GetInputHeight());
  EXPECT_TRUE(window.has("check 28 1"));
}

}  // namespace

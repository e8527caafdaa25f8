// The main window's menu commands, dispatched as menu events to a real main
// window whose outside calls are recorded.
#include "mw_input_fixture.h"

#include "dconfig.h"
#include "menu_dialogs.h"
#include "temp_dir.h"
#include "user_events.h"
#include "vorn_channel_window.h"
#include "vorn_glyph_font.h"
#include "vorn_main_display.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/menu.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

// Menu tests on the fixture's main window: pick fires a menu event by id, checked reads the bar's
// check state, and shows searches the main display's text.
class MenuCommands : public mw_input_test {
protected:
  void TearDown() override
  {
    // Passes null to both hook setters, so a dialog replacement installed by one test cannot carry
    // over to the next before the base fixture tears down.
    set_save_log_dialog(nullptr);
    set_font_dialog(nullptr);
    mw_input_test::TearDown();
  }

  void pick(int id)
  {
    // ASSERT inside a helper returns only from pick; the calling test carries on after a failed
    // pick, with the id logged.
    ASSERT_TRUE(pick_menu_item(window, id)) << id;
  }
  bool checked(int id) const { return window->menu_bar->IsChecked(id); }
  bool shows(const std::string& text) const { return display_text().find(text) != std::string::npos; }
};

std::string file_text(const std::string& path)
{
  // A file that cannot be opened yields an empty string, which the save tests use to tell whether
  // a name was written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One line per entry: its kind, id and label with its mnemonic; a submenu's
// entries follow it, indented.
std::string describe_menu(wxMenu* menu, const std::string& indent)
{
  std::string out;
  // Labels come from GetItemLabel, so mnemonics keep their '&'. Help text and accelerators are
  // appended, so the expected tables, which list none, also assert that no item has them.
  for (wxMenuItem* item : menu->GetMenuItems()) {
    out += indent;
    if (item->IsSeparator()) {
      out += "----\n";
      continue;
    }
    const std::string label = item->GetItemLabel().ToStdString();
    if (item->IsSubMenu()) {
      out += "sub " + label + "\n" + describe_menu(item->GetSubMenu(), indent + "  ");
      continue;
    }
    // Radio is tested before checkable because wx also reports radio items as checkable.
    out += item->IsRadio() ? "radio " : item->IsCheckable() ? "check " : "item ";
    out += std::to_string(item->GetId()) + " " + label;
    if (!item->GetHelp().empty())
      out += " help:" + item->GetHelp().ToStdString();
    if (item->GetAccel())
      out += " accel";
    out += "\n";
  }
  return out;
}

TEST_F(MenuCommands, MenuBarHoldsEachMenuWithItsItemsInOrder)
{
  struct row {
    const char* title;
    const char* entries;
  };
  const row menus[] = {
      {"&File",
       "item 1 &Connect\n"
       "item 2 &Disconnect\n"
       "----\n"
       "item 3 &Save Logfile\n"
       "----\n"
       "item 6 C&lear Scrollback\n"
       "----\n"
       "item 4 Save and &Quit\n"},
      {"&Preferences",
       "sub Layout\n"
       "  radio 7 Embedded\n"
       "  radio 8 Left Top\n"
       "  radio 9 Left Bottom\n"
       "----\n"
       "sub Group Display\n"
       "  radio 19 Off\n"
       "  radio 21 Vertical\n"
       "  radio 20 Horizontal\n"
       "  check 22 Bar Invert\n"
       "check 14 &Status Bar\n"
       "check 15 S&ky Bar\n"
       "check 16 HP Bar\n"
       "check 18 Enemy HP Bar\n"
       "check 17 E&xp Bar\n"
       "check 25 Show &Color Flash Events\n"
       "----\n"
       "check 23 Tabbed &Channel Window\n"
       "check 24 D&uplicate Channel Sends in Main Window\n"
       "----\n"
       "check 10 &Popup Buttons\n"
       "check 13 &Function Key Buttons\n"
       "check 12 &Direction Buttons\n"
       "check 11 &Hint Buttons\n"
       "----\n"
       "check 26 Select &Last Command\n"
       "check 28 &Enable Local Echo\n"
       "check 27 Command Separator\n"
       "check 29 Move Using &Number Pad\n"
       "----\n"
       "check 30 Main Scrollbar\n"
       "check 31 Locking Scrollback\n"
       "check 32 Enable URL Linking\n"
       "----\n"
       "check 34 Enable Sounds\n"
       "----\n"
       "item 35 Use Default Preferences\n"},
      {"&Themes",
       "sub Button Colors\n"
       "  radio 45 Red\n"
       "  radio 46 Brown\n"
       "  radio 47 Yellow\n"
       "  radio 48 YGreen\n"
       "  radio 49 Green\n"
       "  radio 50 Cyan\n"
       "  radio 51 Blue\n"
       "  radio 52 Purple\n"
       "  radio 53 Grey\n"
       "sub Background Colors\n"
       "  radio 36 Red\n"
       "  radio 37 Brown\n"
       "  radio 38 Yellow\n"
       "  radio 39 YGreen\n"
       "  radio 40 Green\n"
       "  radio 41 Cyan\n"
       "  radio 42 Blue\n"
       "  radio 43 Purple\n"
       "  radio 44 Grey\n"
       "sub Background Styles\n"
       "  radio 54 None\n"
       "  radio 55 Solid\n"
       "  radio 56 Maze1\n"
       "  radio 57 Maze2\n"
       "  radio 58 Maze3\n"
       "  radio 59 Bubbles\n"
       "item 60 Default Color/Background\n"
       "----\n"
       "sub Font Colors\n"
       "  radio 61 Default\n"
       "  radio 62 ZMud Font Colors\n"
       "  radio 63 GMud Font Colors\n"
       "  radio 64 Bright Font Colors\n"
       "item 65 Bigger Font\n"
       "item 66 Smaller Font\n"
       "check 33 Compact Font\n"
       "----\n"
       "item 67 Change &Font\n"
       "item 68 Change &Button/UI Font\n"},
      {"&Popups", "item 110 Not Connected\n"},
      {"&Maps",
       "item 83 &Online Maps\n"
       "----\n"
       "check 69 &Automap\n"
       "check 70 Docked Map\n"
       "----\n"
       "item 71 Big Map\n"
       "item 72 Medium Map\n"
       "item 73 Small Map\n"
       "----\n"
       "item 74 Increase Map Size\n"
       "item 75 Decrease Map Size\n"},
      {"Online &Info",
       "item 79 Yorvane &Web Site\n"
       "item 80 Player &Forums\n"
       "item 82 &Help Search\n"
       "----\n"
       "item 83 &Maps\n"
       "item 86 &Quests\n"
       "item 85 S&pells and Skills\n"
       "item 84 &Shops and Stores\n"
       "----\n"
       "item 88 Game &Rules\n"
       "item 89 All &Commands\n"
       "item 90 S&ocials\n"
       "item 91 F.A.&Q.\n"
       "----\n"
       "item 92 Recent &Changes\n"},
      {"&Help",
       "item 76 &Keyboard Shortcuts\n"
       "item 77 &Basic Commands\n"
       "item 78 &More Commands\n"
       "----\n"
       "item 93 &About\n"},
  };
  wxMenuBar* bar = window->menu_bar;
  // The count is asserted first so the loop below cannot index past the expected table.
  ASSERT_EQ(sizeof menus / sizeof menus[0], bar->GetMenuCount());
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    EXPECT_EQ(menus[i].title, bar->GetMenuLabel(i).ToStdString()) << i;
    // Id 83 appears twice, under Maps and under Online Info; the comparison shows that both
    // entries carry it.
    EXPECT_EQ(menus[i].entries, describe_menu(bar->GetMenu(i), "")) << menus[i].title;
  }
  // The Popups placeholder is present but disabled.
  EXPECT_FALSE(bar->IsEnabled(110));
}

// The bar's check and radio items start from the configuration the window
// is built with: every check item follows its own setting (two opposite
// patterns, so no two settings can be swapped unseen), each radio group the
// item of its setting's value.
TEST_F(MenuCommands, ItemsStartFromTheSettingsTheWindowIsBuiltWith)
{
  struct check_row {
    int id;
    void (*set)(int);
  };
  const check_row checks[] = {
      {22, DConfig::SetGroupStatusInvertedBars}, {14, DConfig::SetStatusBar},
      {15, DConfig::SetSkyBar},                  {16, DConfig::SetHpbarEnable},
      {18, DConfig::SetEnemyHpbarEnable},        {17, DConfig::SetExpDisplay},
      {25, DConfig::SetColorflashEnable},        {23, DConfig::SetChannelWindowEnable},
      {24, DConfig::SetChannelWindowDupe},       {10, DConfig::SetPopupDisplay},
      {13, DConfig::SetFkeyButtonDisplay},       {12, DConfig::SetDirectionButtonEnable},
      {11, DConfig::SetHintButtonEnable},        {26, DConfig::SetCmdPushthrough},
      {28, DConfig::SetLocalEcho},               {27, DConfig::SetCmdSeparator},
      {29, DConfig::SetKeypadWalking},           {30, DConfig::SetMwScrollbarEnable},
      {31, DConfig::SetLockingScrollbackEnable}, {32, DConfig::SetUrlHotlinking},
      {34, DConfig::SetSystemAudio},             {33, DConfig::SetCompactMode},
      {69, DConfig::SetAutomapDisplay},          {70, DConfig::SetAutomapDocked},
  };
  struct radio_row {
    void (*set)(int);
    int value;
    int id;
  };
  const radio_row radios[] = {
      {DConfig::SetCurrentLayout, 1, 8},          {DConfig::SetGroupStatusDisplay, 2, 20},
      {DConfig::SetCurrentTheme, 70, 50},         {DConfig::SetCurrentBackgroundTheme, 80, 43},
      {DConfig::SetThemeBgSetting, 5, 58},        {DConfig::SetFontColorsSetting, 3, 63},
  };
  for (int pattern = 0; pattern < 2; ++pattern) {
    // The old window's connection is closed and the window destroyed, and the idle pass lets wx
    // delete it before a new one is built from the settings just written.
    window->close_connection("rebuilt");
    window->Destroy();
    wxTheApp->ProcessIdle();
    for (size_t i = 0; i < sizeof checks / sizeof checks[0]; ++i)
      checks[i].set(static_cast<int>((i + pattern) % 2));
    for (const radio_row& r : radios)
      r.set(r.value);
    window = new vorn_mw();
    window->Show();
    for (size_t i = 0; i < sizeof checks / sizeof checks[0]; ++i)
      EXPECT_EQ((i + pattern) % 2 == 1, checked(checks[i].id)) << "pattern " << pattern << " item " << checks[i].id;
    for (const radio_row& r : radios)
      EXPECT_TRUE(checked(r.id)) << r.id;
    // The map sizes are offered exactly while the map is shown.
    for (int id = 71; id <= 75; ++id)
      EXPECT_EQ(checked(69), window->menu_bar->IsEnabled(id)) << id;
  }
}

TEST_F(MenuCommands, MapItemsSetTheCellSize)
{
  DConfig::SetAutomapDisplay(0);
  // The map is turned on first, because the size items are enabled only while it is shown, as the
  // previous test checks.
  pick(69);
  ASSERT_EQ(1, DConfig::GetAutomapDisplay());
  struct row {
    int id;
    int size;
  };
  // Big, medium and small; then two steps larger, one smaller, and the
  // smaller steps stop at 5.
  const row rows[] = {{71, 13}, {72, 9}, {73, 7}, {74, 9}, {74, 11}, {75, 9},
                      {73, 7}, {75, 5}, {75, 5}};
  for (const row& r : rows) {
    pick(r.id);
    // From small (7), the larger step goes 9 then 11 and the smaller step goes back to 9; from 7
    // again, smaller gives 5, and a further smaller stays at 5.
    EXPECT_EQ(r.size, DConfig::GetAutomapSize()) << r.id;
  }
}

TEST_F(MenuCommands, UseDefaultPreferencesPutsTheSettingsBack)
{
  DConfig::reset_to_defaults();
  const int layout = DConfig::GetCurrentLayout();
  const int theme = DConfig::GetCurrentTheme();
  const int echo = DConfig::GetLocalEcho();
  // Each value is set to something other than its default, so the defaults command has a change to
  // undo in all three settings.
  DConfig::SetCurrentLayout(layout == 0 ? 1 : 0);
  DConfig::SetCurrentTheme(theme == 80 ? 70 : 80);
  DConfig::SetLocalEcho(!echo);
  pick(35);
  EXPECT_EQ(layout, DConfig::GetCurrentLayout());
  EXPECT_EQ(theme, DConfig::GetCurrentTheme());
  EXPECT_EQ(echo, DConfig::GetLocalEcho());
  // The menu check follows the restored echo setting as well as the stored value.
  EXPECT_EQ(echo != 0, checked(28));
}

TEST_F(MenuCommands, CheckItemsToggleTheirSettingAndTheCheckFollows)
{
  struct row {
    int id;
    int (*get)();
  };
  const row rows[] = {
      {10, DConfig::GetPopupDisplay},       {11, DConfig::GetHintButtonEnable},
      {12, DConfig::GetDirectionButtonEnable}, {13, DConfig::GetFkeyButtonDisplay},
      {14, DConfig::GetStatusBar},          {15, DConfig::GetSkyBar},
      {16, DConfig::GetHpbarEnable},        {17, DConfig::GetExpDisplay},
      {18, DConfig::GetEnemyHpbarEnable},   {22, DConfig::GetGroupStatusInvertedBars},
      {25, DConfig::GetColorflashEnable},   {26, DConfig::GetCmdPushthrough},
      {27, DConfig::GetCmdSeparator},       {28, DConfig::GetLocalEcho},
      {29, DConfig::GetKeypadWalking},      {30, DConfig::GetMwScrollbarEnable},
      {31, DConfig::GetLockingScrollbackEnable}, {32, DConfig::GetUrlHotlinking},
      {33, DConfig::GetCompactMode},        {34, DConfig::GetSystemAudio},
  };
  for (const row& r : rows) {
    // The setting is normalised to 0 or 1 so non-zero values compare as on.
    const int before = r.get() != 0;
    pick(r.id);
    EXPECT_EQ(!before, r.get() != 0) << r.id;
    EXPECT_EQ(!before, checked(r.id)) << r.id;
    // A second pick must return both the setting and the check to their starting state.
    pick(r.id);
    EXPECT_EQ(before, r.get() != 0) << r.id;
    EXPECT_EQ(before, checked(r.id)) << r.id;
  }
}

TEST_F(MenuCommands, RadioItemsSetTheirValueAndTheirItemIsSelected)
{
  struct row {
    int id;
    int (*get)();
    int value;
  };
  const row rows[] = {
      {7, DConfig::GetCurrentLayout, 0},           {8, DConfig::GetCurrentLayout, 1},
      {9, DConfig::GetCurrentLayout, 2},           {19, DConfig::GetGroupStatusDisplay, 0},
      {20, DConfig::GetGroupStatusDisplay, 2},     {21, DConfig::GetGroupStatusDisplay, 1},
      {36, DConfig::GetCurrentBackgroundTheme, 2}, {37, DConfig::GetCurrentBackgroundTheme, 40},
      {38, DConfig::GetCurrentBackgroundTheme, 0}, {39, DConfig::GetCurrentBackgroundTheme, 50},
      {40, DConfig::GetCurrentBackgroundTheme, 60}, {41, DConfig::GetCurrentBackgroundTheme, 70},
      {42, DConfig::GetCurrentBackgroundTheme, 1}, {43, DConfig::GetCurrentBackgroundTheme, 80},
      {44, DConfig::GetCurrentBackgroundTheme, 90}, {45, DConfig::GetCurrentTheme, 2},
      {46, DConfig::GetCurrentTheme, 40},          {47, DConfig::GetCurrentTheme, 0},
      {48, DConfig::GetCurrentTheme, 50},          {49, DConfig::GetCurrentTheme, 60},
      {50, DConfig::GetCurrentTheme, 70},          {51, DConfig::GetCurrentTheme, 1},
      {52, DConfig::GetCurrentTheme, 80},          {53, DConfig::GetCurrentTheme, 90},
      {54, DConfig::GetThemeBgSetting, 0},         {55, DConfig::GetThemeBgSetting, 1},
      {56, DConfig::GetThemeBgSetting, 2},         {57, DConfig::GetThemeBgSetting, 3},
      {58, DConfig::GetThemeBgSetting, 5},         {59, DConfig::GetThemeBgSetting, 4},
  };
  for (const row& r : rows) {
    pick(r.id);
    // Item ids do not map to setting values in order, so each pair is listed explicitly.
    EXPECT_EQ(r.value, r.get()) << r.id;
    EXPECT_TRUE(checked(r.id)) << r.id;
  }
  // The default colour item sets all three theme settings at once, and the radio item for each new
  // value becomes selected.
  pick(60);
  EXPECT_EQ(1, DConfig::GetCurrentTheme());
  EXPECT_EQ(2, DConfig::GetCurrentBackgroundTheme());
  EXPECT_EQ(3, DConfig::GetThemeBgSetting());
  EXPECT_TRUE(checked(51));
  EXPECT_TRUE(checked(36));
  EXPECT_TRUE(checked(57));
}

TEST_F(MenuCommands, FontColoursSwitchThePaletteAndSaySo)
{
  struct row {
    int id, setting;
    const char* word;
  };
  const row rows[] = {{62, 2, "ZMud-style"}, {63, 3, "GMud-style"}, {64, 1, "bright"}, {61, 0, "default"}};
  for (const row& r : rows) {
    // The table ends on the default palette, so the font colour setting finishes where the default
    // is.
    pick(r.id);
    EXPECT_EQ(r.setting, DConfig::GetFontColorsSetting()) << r.id;
    EXPECT_TRUE(checked(r.id)) << r.id;
    EXPECT_TRUE(shows(std::string("\n\nFuture text will now use ") + r.word + " ansi colors.\n\n")) << display_text();
  }
}

TEST_F(MenuCommands, SettingsChangedElsewhereMoveTheChecksToo)
{
  // By the server's "config" tag...
  window->process_tagged_data("config", "exp_bar disable", 15);
  EXPECT_EQ(0, DConfig::GetExpDisplay());
  EXPECT_FALSE(checked(17));
  window->process_tagged_data("config", "hint_buttons enable", 19);
  EXPECT_TRUE(checked(11));
  window->process_tagged_data("config", "status_bar disable", 18);
  // A "status_bar disable" tag switches off the HP bar setting, and the status bar setting itself
  // stays 1.
  EXPECT_EQ(0, DConfig::GetHpbarEnable());
  EXPECT_FALSE(checked(16));
  EXPECT_EQ(1, DConfig::GetStatusBar());
  // ...and by the user's control commands and keys.
  DConfig::SetCurrentLayout(0);
  EXPECT_TRUE(checked(7));
  window->toggle_automap();
  EXPECT_EQ(DConfig::GetAutomapDisplay() != 0, checked(69));
  // The map size items follow the map's new display state too.
  EXPECT_EQ(DConfig::GetAutomapDisplay() != 0, window->menu_bar->IsEnabled(74));
}

TEST_F(MenuCommands, ConfigTagFlashesTheMainDisplayAndTheInputWindow)
{
  window->process_tagged_data("config", "main_window flash", 17);
  // flash_count only needs to rise above zero; the number of flashes is not fixed here.
  EXPECT_GT(window->main_display->flash_count, 0);
  window->process_tagged_data("config", "input_window flash", 18);
  EXPECT_GT(window->input_window->flash_count, 0);
}

TEST_F(MenuCommands, ConnectAndDisconnectFollowTheConnection)
{
  // connected is the fixture's recorded connection state, which the window's connect and
  // disconnect commands read.
  connected = true;
  pick(1);
  EXPECT_TRUE(shows("\nYou are already connected to the server.\n"));
  connected = false;
  pick(2);
  EXPECT_TRUE(shows("\nYou are not connected to the server.\n"));
  // The user's own menu connects while disconnected, where a line the
  // server chose could not.
  pick(1);
  EXPECT_TRUE(shows("Connecting to server...\n")) << display_text();
  // The attempt must not outlive this test.
  window->close_connection("test over");
}

TEST_F(MenuCommands, DisconnectAsksFirstOnlyWhileLoggedIn)
{
  connected = true;
  window->login_state = LOGIN_STATE_PLAYING;
  pick(2);
  EXPECT_TRUE(window->disconnect_dialog->IsShown());
  // Each dialog is hidden before the next pick so that the IsShown checks look only at what that
  // pick opened.
  window->disconnect_dialog->Hide();
  window->login_state = LOGIN_STATE_CREATING;
  pick(2);
  EXPECT_TRUE(window->newbie_disconnect_dialog->IsShown());
  window->newbie_disconnect_dialog->Hide();
  window->login_state = LOGIN_STATE_LOGGING_OFF;
  pick(2);
  // While logging off, disconnect opens neither confirmation dialog.
  EXPECT_FALSE(window->disconnect_dialog->IsShown());
  EXPECT_FALSE(window->newbie_disconnect_dialog->IsShown());
}

TEST_F(MenuCommands, SaveAndQuitAsksWhileLoggedInAndOtherwiseCountsDown)
{
  struct row {
    bool connected;
    int login_state;
    // Pointer to the vorn_mw member holding the dialog the row expects to appear.
    wxDialog* vorn_mw::*dialog;  // null: no dialog, the exit countdown starts
  };
  const row rows[] = {
      {true, LOGIN_STATE_PLAYING, &vorn_mw::save_quit_dialog},
      {true, LOGIN_STATE_CREATING, &vorn_mw::newbie_quit_dialog},
      {true, LOGIN_STATE_LOGGED_OUT, nullptr},
      {true, LOGIN_STATE_LOGGING_OFF, nullptr},
      {false, LOGIN_STATE_PLAYING, nullptr},
  };
  for (const row& r : rows) {
    connected = r.connected;
    window->login_state = r.login_state;
    pick(4);
    wxDialog* const dialogs[] = {window->save_quit_dialog, window->newbie_quit_dialog, window->pgm_exit_dialog};
    for (wxDialog* d : dialogs)
      EXPECT_EQ(r.dialog && d == window->*r.dialog, d->IsShown()) << r.login_state;
    // With no confirmation asked, the exit countdown starts at 10; reset to 0 below so the next
    // row starts clean.
    EXPECT_EQ(r.dialog ? 0 : 10, window->exit_countdown) << r.login_state;
    for (wxDialog* d : dialogs)
      d->Hide();
    window->exit_countdown = 0;
  }
  // Quitting sends nothing to the server in any of these states.
  EXPECT_TRUE(sent.empty());
}

// Shared with chosen_log_file, which the save-log hook calls as a plain function pointer that
// cannot capture test state.
temp_dir* save_dir = nullptr;
std::string save_name;
int save_filter = 0;

save_log_choice chosen_log_file(wxWindow*)
{
  save_log_choice c;
  c.ok = true;
  // The chosen name is passed as UTF-8, so non-ASCII names reach the window unchanged.
  c.path = wxString::FromUTF8(save_dir->file(save_name).c_str());
  c.filter_index = save_filter;
  return c;
}

TEST_F(MenuCommands, SaveLogfileWritesTheScrollbackAsHtmlOrPlainText)
{
  temp_dir dir;
  save_dir = &dir;
  set_save_log_dialog(chosen_log_file);
  window->print("fish & <chips>\n");

  save_name = "log.html";
  save_filter = 0;
  pick(3);
  const std::string html = file_text(dir.file("log.html"));
  // The HTML filter escapes '&', '<' and '>' in the scrollback text.
  EXPECT_NE(std::string::npos, html.find("fish &amp; &lt;chips&gt;")) << html;
  EXPECT_TRUE(shows("\n\nHTML log saved to file '" + dir.file("log.html") + "'.\n\n"));

  // The filter decides, whatever the name ends in.
  save_name = "plain.html";
  save_filter = 1;
  pick(3);
  const std::string plain = file_text(dir.file("plain.html"));
  // Filter 1 writes the scrollback verbatim, even under a name ending in .html.
  EXPECT_NE(std::string::npos, plain.find("fish & <chips>\n")) << plain;
  EXPECT_EQ(std::string::npos, plain.find("<html"));
  EXPECT_TRUE(shows("\n\nPlain text log saved to file '"));

  // The name is opened as chosen, not as its ASCII spelling.
  save_name = "l\xc3\xb6g.txt";
  pick(3);
  EXPECT_FALSE(file_text(dir.file("l\xc3\xb6g.txt")).empty());
  // Only the UTF-8 name is created; no file with the plain ASCII spelling appears.
  EXPECT_FALSE(std::ifstream(dir.file("log.txt")).good());

  // A save that fails says why, in the system's words.
  const struct {
    const char* name;
    const char* why;
  } failures[] = {
      {"no-such-dir/x.txt", "No such file or directory"},
      {"a-folder", "Is a directory"},
  };
  // A directory at the chosen name makes the save fail with "Is a directory".
  ASSERT_EQ(0, mkdir(dir.file("a-folder").c_str(), 0700));
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    save_name = f.name;
    pick(3);
    EXPECT_TRUE(shows("\n\nError - unable to save file '" + dir.file(f.name) + "': " + f.why +
                      ".\nLogfile was not saved!\n\n"));
  }
  // Cleared so that no later hook call reaches the directory that goes out of scope here.
  save_dir = nullptr;
}

// The scrollback goes to a fresh file renamed onto the chosen name: a link
// found there is replaced by the log, and what it pointed to (or would have
// created) is left alone.
TEST_F(MenuCommands, SavedScrollbackReplacesALinkAtItsNameInsteadOfWritingThroughIt)
{
  temp_dir dir;
  temp_dir outside;
  save_dir = &dir;
  set_save_log_dialog(chosen_log_file);
  window->print("the log itself\n");
  ASSERT_TRUE(write_file(outside.file("victim.txt"), "precious"));
  // linked.txt points at a real file outside the save directory, and dangling.txt at a file that
  // does not exist.
  ASSERT_EQ(0, symlink(outside.file("victim.txt").c_str(), dir.file("linked.txt").c_str()));
  ASSERT_EQ(0, symlink(outside.file("made.txt").c_str(), dir.file("dangling.txt").c_str()));
  save_filter = 1;
  for (const char* name : {"linked.txt", "dangling.txt"}) {
    SCOPED_TRACE(name);
    save_name = name;
    pick(3);
    struct stat st;
    // lstat does not follow links, so S_ISREG shows that the name is now a plain file rather than
    // a link.
    ASSERT_EQ(0, lstat(dir.file(name).c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(std::string::npos, file_text(dir.file(name)).find("the log itself\n"));
  }
  // The link's target keeps its contents, and the dangling target is never created.
  EXPECT_EQ("precious", file_text(outside.file("victim.txt")));
  EXPECT_FALSE(std::ifstream(outside.file("made.txt")).good());
  save_dir = nullptr;
}

// Returns a default-built choice, which this test expects the window to take as a cancel.
save_log_choice cancelled_log_file(wxWindow*) { return save_log_choice(); }

TEST_F(MenuCommands, CancelledSaveDoesNothing)
{
  set_save_log_dialog(cancelled_log_file);
  const std::string before = display_text();
  pick(3);
  // The display text is unchanged, so a cancelled save prints no message.
  EXPECT_EQ(before, display_text());
}

TEST_F(MenuCommands, FontSizesStayWithinTheirLimits)
{
  main_font_size = 4;
  pick(66);
  // Smaller goes from 4 to 3, and the next smaller stays at 3; the font's point size follows the
  // stored size.
  EXPECT_EQ(3, main_font_size);
  EXPECT_EQ(3, main_font->GetPointSize());
  pick(66);
  EXPECT_EQ(3, main_font_size);
  pick(65);
  EXPECT_EQ(4, main_font->GetPointSize());
  main_font_size = 150;
  pick(65);
  // At 150 bigger has no effect.
  EXPECT_EQ(150, main_font_size);
}

bool huge_font(wxWindow*, const wxFont& initial, wxFont* chosen)
{
  *chosen = initial;
  chosen->SetPointSize(400);
  return true;
}

TEST_F(MenuCommands, FontDialogsAreHeldToTheLargestSize)
{
  set_font_dialog(huge_font);
  pick(67);
  EXPECT_EQ(150, main_font_size);
  EXPECT_EQ(150, main_font->GetPointSize());
  pick(68);
  EXPECT_EQ(150, button_font->GetPointSize());
  // The button font is held to 150, and the large button font is 2 points larger at 152.
  EXPECT_EQ(152, button_font_large->GetPointSize());
}

TEST_F(MenuCommands, InputAndChannelWindowSizesStayWithinTheirLimits)
{
  DConfig::SetInputHeight(30);
  window->input_window_smaller();
  // From 30 the smaller step gives 24, and from 24 the bigger step gives 36.
  EXPECT_EQ(24, DConfig::GetInputHeight());
  window->input_window_bigger();
  EXPECT_EQ(36, DConfig::GetInputHeight());
  DConfig::SetChannelWindowHeight(78);
  window->channel_window_bigger();
  // Starting 2 short of each limit shows the channel height stopping at 80 going up and 10 going
  // down.
  EXPECT_EQ(80, DConfig::GetChannelWindowHeight());
  DConfig::SetChannelWindowHeight(12);
  window->channel_window_smaller();
  EXPECT_EQ(10, DConfig::GetChannelWindowHeight());
}

TEST_F(MenuCommands, DockedMapWithTheMapHiddenShowsItAndTogglesDocking)
{
  DConfig::SetAutomapDisplay(0);
  const int docked = DConfig::GetAutomapDocked();
  pick(70);
  // Picking Docked Map while the map is hidden turns the map on as well as flipping docking.
  EXPECT_EQ(1, DConfig::GetAutomapDisplay());
  EXPECT_EQ(!docked, DConfig::GetAutomapDocked());
  EXPECT_EQ(!docked, checked(70));
  EXPECT_TRUE(checked(69));
}

TEST_F(MenuCommands, WebPagesOpenOnTheNextTickAndSaySoWhenStarted)
{
  struct row {
    int id;
    const char* url;
    const char* message;
  };
  const row rows[] = {
      {79, "http://localhost/?tv", "\nOpening the main Yorvane web page in your browser..."},
      {80, "http://localhost/forum", "\nOpening the Yorvane Player Forums in your browser..."},
      {82, "http://localhost:8080/help", "\nOpening the help page search engine in your browser..."},
      {83, "http://localhost/maps?tv", "\nOpening the Yorvane Maps page in your web browser..."},
      {84, "http://localhost:8080/shops", "\nOpening the Yorvane Stores and Shops page in your web browser..."},
      {85, "http://localhost:8080/spells", "\nOpening the Yorvane Spells and Skills page in your web browser..."},
      {86, "http://localhost/quests?tv", "\nOpening the Yorvane Quest Guides in your web browser..."},
      {88, "http://localhost:8080/rules", "\nOpening the Yorvane Rules in your web browser..."},
      {89, "http://localhost:8080/commands", "\nOpening the Yorvane Command list in your web browser..."},
      {90, "http://localhost:8080/socials", "\nOpening the Yorvane Social list in your web browser..."},
      {91, "http://localhost:8080/faq", "\nOpening the Yorvane FAQ in your web browser..."},
      {92, "http://localhost:8080/changes", "\nOpening the Yorvane Changelog in your web browser..."},
  };
  for (const row& r : rows) {
    browser_urls.clear();
    pick(r.id);
    // The pick only queues the launch; browser_urls stays empty until the window's next tick.
    EXPECT_TRUE(browser_urls.empty()) << "the launch waits for the tick";
    window->tick();
    EXPECT_EQ(std::vector<std::string>{r.url}, browser_urls) << r.id;
    EXPECT_TRUE(shows(std::string("\n") + r.message + "\n")) << r.id;
  }
  // A launch that fails prints only the launch's own complaint.
  browser_result = 0;
  window->main_display->clear();
  pick(80);
  window->tick();
  // A second tick shows that the failed launch does not print its announcement late.
  window->tick();
  EXPECT_FALSE(shows("Player Forums"));
  EXPECT_TRUE(shows("Sorry, but I can't seem invoke the FireFox browser."));
}

TEST_F(MenuCommands, KeyboardShortcutsNameTheFKeysOnlyWhilePlaying)
{
  pick(76);
  EXPECT_TRUE(shows("\nKeyboard controls you can use with this client:\n"));
  EXPECT_TRUE(shows("\nControl \\         - (abort) erase current line and stop all aliases"));
  EXPECT_TRUE(shows("\nUp/Down           - look through previous commands"));
  // While logged out, the shortcut list leaves out the F-key line.
  EXPECT_FALSE(shows("F1-F12"));
  window->login_state = LOGIN_STATE_PLAYING;
  window->main_display->clear();
  // Typing //help while playing gives the same list, now with the F-key line placed before
  // Up/Down.
  window->process_input_command("//help", 0, COMMAND_FROM_USER);
  EXPECT_TRUE(shows("\nF1-F12            - trigger aliases 'f01' through 'f12'\nUp/Down"));
}

TEST_F(MenuCommands, InGameHelpAsksTheServerOnlyWhilePlaying)
{
  connected = false;
  pick(77);
  EXPECT_TRUE(shows("\nYou must be connected to the server to view the in-game help."));
  connected = true;
  pick(78);
  EXPECT_TRUE(shows("\nSorry, but in-game help isn't available until after you have logged in."));
  // Neither refusal sends anything to the server.
  EXPECT_TRUE(sent.empty());
  window->login_state = LOGIN_STATE_PLAYING;
  pick(77);
  pick(78);
  // While playing, the two help items send "help" and "help me", in pick order.
  EXPECT_EQ((std::vector<std::string>{"help", "help me"}), sent);
}

TEST_F(MenuCommands, AboutShowsTheVersionsAndAsksTheServerWhilePlaying)
{
  connected = false;
  pick(93);
  EXPECT_TRUE(shows("\nYorvane Client Version: 1.098-g64-rc4"));
  EXPECT_TRUE(shows("\nClient config directory:   "));
  // No launcher version line appears here.
  EXPECT_FALSE(shows("Launcher Version"));
  EXPECT_TRUE(shows("\nUnable to retrieve server version."));
  connected = true;
  window->login_state = LOGIN_STATE_PLAYING;
  window->main_display->clear();
  pick(93);
  // While playing, About sends "version" and no longer reports that it cannot get one.
  EXPECT_EQ(std::vector<std::string>{"version"}, sent);
  EXPECT_FALSE(shows("Unable to retrieve"));
}

TEST_F(MenuCommands, ClearScrollbackEmptiesTheDisplayAndTheChannelsAndSaysSo)
{
  window->print("old text\n");
  // Diverting a channel gives the channel window at least one channel for the clear to remove.
  window->channel_window->set_divert_channel("gossip");
  ASSERT_GT(window->channel_window->channels().size(), 0);
  pick(6);
  EXPECT_FALSE(shows("old text"));
  EXPECT_TRUE(shows("\n\nScrollback cleared.\n\n"));
  // Clearing the scrollback also empties the channel window's list of channels.
  EXPECT_EQ(0, window->channel_window->channels().size());
}

}  // namespace

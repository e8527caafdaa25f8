// The main window's menu commands, dispatched as menu events to a real main
// window whose outside calls are recorded.
#include "mw_input_fixture.h"

#include "dconfig.h"
#include "menu_dialogs.h"
#include "temp_dir.h"
#include "vorn_glyph_font.h"
#include "vorn_main_display.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>

#include <fstream>
#include <sstream>

namespace {

class MenuCommands : public mw_input_test {
protected:
  void TearDown() override
  {
    set_save_log_dialog(nullptr);
    set_font_dialog(nullptr);
    mw_input_test::TearDown();
  }

  void pick(int id)
  {
    wxCommandEvent event(wxEVT_MENU, id);
    ASSERT_TRUE(window->GetEventHandler()->ProcessEvent(event)) << id;
  }
  bool checked(int id) const { return window->menu_bar->IsChecked(id); }
  bool shows(const std::string& text) const { return display_text().find(text) != std::string::npos; }
};

std::string file_text(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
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
    const int before = r.get() != 0;
    pick(r.id);
    EXPECT_EQ(!before, r.get() != 0) << r.id;
    EXPECT_EQ(!before, checked(r.id)) << r.id;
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
    EXPECT_EQ(r.value, r.get()) << r.id;
    EXPECT_TRUE(checked(r.id)) << r.id;
  }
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
  EXPECT_EQ(0, DConfig::GetHpbarEnable());
  EXPECT_FALSE(checked(16));
  EXPECT_EQ(1, DConfig::GetStatusBar());
  // ...and by the user's control commands and keys.
  DConfig::SetCurrentLayout(0);
  EXPECT_TRUE(checked(7));
  window->toggle_automap();
  EXPECT_EQ(DConfig::GetAutomapDisplay() != 0, checked(69));
  EXPECT_EQ(DConfig::GetAutomapDisplay() != 0, window->menu_bar->IsEnabled(74));
}

TEST_F(MenuCommands, ConfigTagFlashesTheMainDisplayAndTheInputWindow)
{
  window->process_tagged_data("config", "main_window flash", 17);
  EXPECT_GT(window->main_display->flash_count, 0);
  window->process_tagged_data("config", "input_window flash", 18);
  EXPECT_GT(window->input_window->flash_count, 0);
}

TEST_F(MenuCommands, ConnectAndDisconnectFollowTheConnection)
{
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
  window->disconnect_dialog->Hide();
  window->login_state = LOGIN_STATE_CREATING;
  pick(2);
  EXPECT_TRUE(window->newbie_disconnect_dialog->IsShown());
  window->newbie_disconnect_dialog->Hide();
  window->login_state = LOGIN_STATE_LOGGING_OFF;
  pick(2);
  EXPECT_FALSE(window->disconnect_dialog->IsShown());
  EXPECT_FALSE(window->newbie_disconnect_dialog->IsShown());
}

TEST_F(MenuCommands, SaveAndQuitAsksWhileLoggedInAndOtherwiseCountsDown)
{
  connected = true;
  window->login_state = LOGIN_STATE_PLAYING;
  pick(4);
  EXPECT_TRUE(window->save_quit_dialog->IsShown());
  EXPECT_EQ(0, window->exit_countdown);
  window->save_quit_dialog->Hide();
  window->login_state = LOGIN_STATE_LOGGED_OUT;
  pick(4);
  EXPECT_EQ(10, window->exit_countdown);
  window->exit_countdown = 0;
}

temp_dir* save_dir = nullptr;
std::string save_name;
int save_filter = 0;

save_log_choice chosen_log_file(wxWindow*)
{
  save_log_choice c;
  c.ok = true;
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
  EXPECT_NE(std::string::npos, html.find("fish &amp; &lt;chips&gt;")) << html;
  EXPECT_TRUE(shows("\n\nHTML log saved to file '" + dir.file("log.html") + "'.\n\n"));

  // The filter decides, whatever the name ends in.
  save_name = "plain.html";
  save_filter = 1;
  pick(3);
  const std::string plain = file_text(dir.file("plain.html"));
  EXPECT_NE(std::string::npos, plain.find("fish & <chips>\n")) << plain;
  EXPECT_EQ(std::string::npos, plain.find("<html"));
  EXPECT_TRUE(shows("\n\nPlain text log saved to file '"));

  // The name is opened as chosen, not as its ASCII spelling.
  save_name = "l\xc3\xb6g.txt";
  pick(3);
  EXPECT_FALSE(file_text(dir.file("l\xc3\xb6g.txt")).empty());
  EXPECT_FALSE(std::ifstream(dir.file("log.txt")).good());

  save_name = "no-such-dir/x.txt";
  pick(3);
  EXPECT_TRUE(shows("'.\nLogfile was not saved!\n\n"));
  save_dir = nullptr;
}

save_log_choice cancelled_log_file(wxWindow*) { return save_log_choice(); }

TEST_F(MenuCommands, CancelledSaveDoesNothing)
{
  set_save_log_dialog(cancelled_log_file);
  const std::string before = display_text();
  pick(3);
  EXPECT_EQ(before, display_text());
}

TEST_F(MenuCommands, FontSizesStayWithinTheirLimits)
{
  main_font_size = 4;
  pick(66);
  EXPECT_EQ(3, main_font_size);
  EXPECT_EQ(3, main_font->GetPointSize());
  pick(66);
  EXPECT_EQ(3, main_font_size);
  pick(65);
  EXPECT_EQ(4, main_font->GetPointSize());
  main_font_size = 150;
  pick(65);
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
  EXPECT_EQ(152, button_font_large->GetPointSize());
}

TEST_F(MenuCommands, InputAndChannelWindowSizesStayWithinTheirLimits)
{
  DConfig::SetInputHeight(30);
  window->input_window_smaller();
  EXPECT_EQ(24, DConfig::GetInputHeight());
  window->input_window_bigger();
  EXPECT_EQ(36, DConfig::GetInputHeight());
  DConfig::SetChannelWindowHeight(78);
  window->channel_window_bigger();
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
  EXPECT_FALSE(shows("F1-F12"));
  window->login_state = LOGIN_STATE_PLAYING;
  window->main_display->clear();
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
  EXPECT_TRUE(sent.empty());
  window->login_state = LOGIN_STATE_PLAYING;
  pick(77);
  pick(78);
  EXPECT_EQ((std::vector<std::string>{"help", "help me"}), sent);
}

TEST_F(MenuCommands, AboutShowsTheVersionsAndAsksTheServerWhilePlaying)
{
  connected = false;
  pick(93);
  EXPECT_TRUE(shows("\nYorvane Client Version: 1.098-g64-rc4"));
  EXPECT_TRUE(shows("\nClient config directory:   "));
  EXPECT_FALSE(shows("Launcher Version"));
  EXPECT_TRUE(shows("\nUnable to retrieve server version."));
  connected = true;
  window->login_state = LOGIN_STATE_PLAYING;
  window->main_display->clear();
  pick(93);
  EXPECT_EQ(std::vector<std::string>{"version"}, sent);
  EXPECT_FALSE(shows("Unable to retrieve"));
}

TEST_F(MenuCommands, ClearScrollbackEmptiesTheDisplayAndSaysSo)
{
  window->print("old text\n");
  pick(6);
  EXPECT_FALSE(shows("old text"));
  EXPECT_TRUE(shows("\n\nScrollback cleared.\n\n"));
}

}  // namespace

/*
 * Tests a real vorn_mw built by the mw_input_test fixture, which records what the window asks for
 * in fields such as sent, iterations, browser_urls, exit_statuses and shutdowns. The tests cover
 * the start size and children, the layout, the 20 ms tick and what it carries out (framework
 * iterations, status lines, deferred browser launches, the exit countdown), closing and saving,
 * menus and the event table, scrolling of the main display, and settings and sound reaching the
 * widgets. A test that destroys the window runs finish_pending_deletes before building a new
 * vorn_mw, so the toolkit's deferred delete of the old one has happened first.
 */
#include "config_system_settings.h"
#include "mw_input_fixture.h"
#include "drawn_picture.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "log_capture.h"
#include "settings_save_notices.h"
#include "stdout_capture.h"
#include "client_test_configuration.h"
#include "temp_dir.h"
#include "vorn_direction_buttons.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_display_hooks.h"
#include "vorn_mw_services.h"
#include "vorn_audio_output.h"
#include "vorn_mixer.h"
#include "ansi_display_text.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/rawbmp.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Deletes the windows whose destruction the toolkit has deferred.
void finish_pending_deletes()
{
  // wxWidgets deletes the windows queued in wxPendingDelete during idle processing. This must run
  // before a new window is built, or before checking that the old one is gone.
  wxTheApp->ProcessIdle();
}

// The toolkit deletes a destroyed frame later, at idle time.
bool destroy_requested(wxWindow* w)
{
  // Destroy on a top-level window only queues it in wxPendingDelete, so queue membership shows a
  // destroy was requested while the object can still be read.
  return wxPendingDelete.Member(w);
}

class MainWindowTest : public mw_input_test {
protected:
  MainWindowTest()
  {
    // Starts disconnected. With browser_result 0, a browser launch is reported as failed, as the
    // deferred-launch test relies on.
    connected = false;
    browser_result = 0;
  }

  // Where a dialog shown over the middle of the main window stands.
  wxPoint centred_over_window(wxWindow* dialog) const
  {
    // Example: a window at (100, 50) sized 984x728 with a 400x200 dialog gives x = (984-400)/2+100
    // = 392 and y = (728-200)/2+50 = 314.
    const wxPoint at = window->GetPosition();
    const wxSize size = window->GetSize();
    const wxSize dialog_size = dialog->GetSize();
    return wxPoint((size.GetWidth() - dialog_size.GetWidth()) / 2 + at.x,
                   (size.GetHeight() - dialog_size.GetHeight()) / 2 + at.y);
  }

  void ticks(int n)
  {
    for (int i = 0; i < n; ++i)
      window->tick();
  }
};

TEST_F(MainWindowTest, OpensAtItsStartSizeWithTitleAndChildren)
{
  EXPECT_EQ(wxSize(984, 728), window->GetSize());
  EXPECT_EQ("Yorvane", window->GetTitle());
  EXPECT_EQ(window, main_window);
  EXPECT_EQ(1, construction_finished);
  // Output goes to the main display until something else is chosen.
  EXPECT_EQ(static_cast<vorn_ansi_display*>(window->main_display), window->current_output);
  EXPECT_EQ("main input window", window->input_window->GetName());
  EXPECT_TRUE(window->main_timer.IsRunning());
  // Timer intervals in milliseconds: a 20 ms tick, a ping every 15 s and an autosave every 5 min.
  EXPECT_EQ(20, window->main_timer.GetInterval());
  EXPECT_EQ(15000, window->ping_timer.GetInterval());
  EXPECT_EQ(300000, window->autosave_timer.GetInterval());
  EXPECT_EQ("Logoff Warning", window->pgm_exit_dialog->GetTitle());
  EXPECT_FALSE(window->pgm_exit_dialog->IsShown());
}

TEST_F(MainWindowTest, ChildrenTakeTheComputedLayout)
{
  window->do_layout();
  const main_layout_result expected = compute_main_layout(window->layout_input());
  const wxRect md = window->main_display->GetRect();
  EXPECT_EQ(expected.main_display.x, md.x);
  EXPECT_EQ(expected.main_display.y, md.y);
  EXPECT_EQ(expected.main_display.width, md.width);
  EXPECT_EQ(expected.main_display.height, md.height);
  EXPECT_EQ(expected.input.y, window->input_window->GetRect().y);
  // The function-key strip's top is 46 pixels above the bottom of the client area.
  EXPECT_EQ(window->GetClientSize().GetHeight() - 46, expected.fkey.y);
}

TEST_F(MainWindowTest, EachTickRunsOneFrameworkIteration)
{
  ticks(7);
  EXPECT_EQ(7, iterations);
}

// The countdown starts at 10 and each tick takes one off: 8 ticks leave 2. The ninth saves and
// asks for the destroy, and the tenth records exit status 0.
TEST_F(MainWindowTest, ExitCountdownSavesAndDestroysOnTheNinthTickAndExitsZeroOnTheTenth)
{
  window->system_shutdown_handler();
  EXPECT_EQ(10, window->exit_countdown);
  ticks(8);
  EXPECT_EQ(2, window->exit_countdown);
  EXPECT_FALSE(destroy_requested(window));
  EXPECT_FALSE(std::filesystem::exists(config_dir.file("yorvane.cfg")));
  window->tick();
  EXPECT_TRUE(destroy_requested(window));
  EXPECT_TRUE(std::filesystem::exists(config_dir.file("yorvane.cfg")));
  EXPECT_TRUE(exit_statuses.empty());
  window->tick();
  EXPECT_EQ(std::vector<int>{0}, exit_statuses);
  finish_pending_deletes();
  // Deleting the window clears the global main_window.
  EXPECT_EQ(nullptr, main_window);
}

TEST_F(MainWindowTest, CloseBoxWhileLoggedOutStartsTheCountdown)
{
  // Close(false) can be refused. Logged out, it is refused and starts the countdown instead.
  EXPECT_FALSE(window->Close(false));
  EXPECT_EQ(10, window->exit_countdown);
  EXPECT_FALSE(destroy_requested(window));
}

TEST_F(MainWindowTest, CloseBoxWhilePlayingAsksTheServerFirst)
{
  connected = true;
  window->login_state = LOGIN_STATE_PLAYING;
  // While playing, the close box only sends the check line and opens the exit warning centred on
  // the window. The countdown stays at 0.
  EXPECT_FALSE(window->Close(false));
  EXPECT_EQ(0, window->exit_countdown);
  EXPECT_EQ(std::vector<std::string>{"quit -check"}, sent);
  EXPECT_TRUE(window->pgm_exit_dialog->IsShown());
  EXPECT_EQ(centred_over_window(window->pgm_exit_dialog), window->pgm_exit_dialog->GetPosition());
  // Hidden again so the next part starts with no dialog shown.
  window->pgm_exit_dialog->Hide();

  // A character still being created: the warning about losing it.
  sent.clear();
  window->login_state = LOGIN_STATE_CREATING;
  // While creating a character, nothing is sent: only the warning about losing the character is
  // shown.
  EXPECT_FALSE(window->Close(false));
  EXPECT_EQ(0, window->exit_countdown);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(window->newbie_quit_dialog->IsShown());
  EXPECT_EQ(centred_over_window(window->newbie_quit_dialog), window->newbie_quit_dialog->GetPosition());
  window->newbie_quit_dialog->Hide();
}

TEST_F(MainWindowTest, CloseThatCannotBeRefusedOrArrivesAtTheLastStepEndsAtOnce)
{
  // At the last step of the countdown, even a refusable close goes ahead: it saves, asks for the
  // destroy and counts one shutdown.
  window->exit_countdown = 1;
  EXPECT_TRUE(window->Close(false));
  EXPECT_TRUE(destroy_requested(window));
  EXPECT_EQ(1, shutdowns);
  EXPECT_TRUE(std::filesystem::exists(config_dir.file("yorvane.cfg")));
  finish_pending_deletes();

  // The old window was deleted just above, so a fresh one is needed for the forced close.
  window = new vorn_mw();
  EXPECT_TRUE(window->Close(true));
  EXPECT_TRUE(destroy_requested(window));
  EXPECT_EQ(2, shutdowns);
}

// A save that fails as the window goes (Quit's countdown, which a quit
// signal starts too, or a close that may not be refused) can no longer be
// read in the window: standard error and the debug log say it, naming the
// file and why, at any debug level, and even when the window told it
// earlier in the run.
TEST_F(MainWindowTest, SaveFailingAsTheWindowGoesIsToldOnStandardErrorAndInTheLog)
{
  // A plain file where the character settings folder should be makes any save under that folder
  // fail.
  ASSERT_TRUE(write_file(config_dir.file("char_configs"), "not a directory"));
  DConfig arlen;
  arlen.set_name("Arlen");
  // Making this record current sends the save to char_configs/Arlen.cfg, the path the notice
  // names.
  DConfig::get_list().current_char_cfg = DConfig::add(arlen);
  const std::string notice = "Your settings could not be saved to '" + config_dir.file("char_configs/Arlen.cfg") +
                             "': '" + config_dir.file("char_configs") + "' is not a directory.\n";
  const struct {
    const char* name;
    std::function<void()> quit;
  } cases[] = {
      {"Quit's countdown",
       [&] {
         window->system_shutdown_handler();
         ticks(9);
       }},
      {"a close that may not be refused", [&] { window->Close(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    debug_log_capture log;
    // Level 0, so the log line is expected even at the least verbose level.
    const debug_level_guard level(0);
    // The earlier save shows the notice in the window first. The later failure must be told again
    // on standard error even though it was already shown.
    window->autosave();
    EXPECT_NE(std::string::npos, display_text().find(notice)) << "told in the window while it runs";
    {
      // Catches what goes to standard error only inside these braces, so the text is exactly the
      // notice written while the window goes.
      stdout_capture standard_error(stderr);
      c.quit();
      EXPECT_TRUE(destroy_requested(window));
      EXPECT_EQ(notice, standard_error.text());
    }
    EXPECT_NE(std::string::npos, log.text().find(notice)) << log.text();
    // The destroyed window has to be deleted before the next case builds its own.
    finish_pending_deletes();
    // The next case's run.
    forget_settings_save_notices();
    // Notices were forgotten just above, so this window reports the failure as if the run were
    // new.
    window = new vorn_mw();
  }
}

TEST_F(MainWindowTest, PingOnlyWhilePlaying)
{
  // While creating a character, the ping neither sends nor stamps a time.
  window->login_state = LOGIN_STATE_CREATING;
  window->ping();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(0, window->ping_sent_time);
  window->login_state = LOGIN_STATE_PLAYING;
  window->ping();
  EXPECT_EQ(std::vector<std::string>{"tvping"}, sent);
  EXPECT_GT(window->ping_sent_time, 0);
}

TEST_F(MainWindowTest, ClientStatusLineHasTwentyDigitsAndThreeNumbers)
{
  DConfig* record = DConfig::current();
  // Sets every bit-clamped setting to 1, so any digit other than 1 in the line comes from the
  // settings given other values below.
  for (int i = 0; i < cfg_setting_count; ++i)
    if (dconfig_settings[i].range.clamp == clamp_bit)
      record->set_value(static_cast<dconfig_setting>(i), 1);
  record->set_value(cfg_group_status_display, 2);
  record->set_value(cfg_current_layout, 1);
  record->set_value(cfg_font_colors_setting, 0);
  record->set_value(cfg_current_theme, 0);
  record->set_value(cfg_current_background_theme, 1);
  record->set_value(cfg_theme_bg_setting, 3);
  DConfig::get_list().system_audio_enable = 1;
  voting_reminders = 1;
  vorn_fixed_string line;
  vorn_mw::build_client_status(&line);
  // Twenty digits, then three numbers, each with two spaces in front of it.
  EXPECT_STREQ("tvlstatus 11111111111211111101  0  1  3", line.text);
}

TEST_F(MainWindowTest, ClientStatusIsSentByTheTickOnlyWhilePlaying)
{
  window->client_status_changed = 1;
  window->login_state = LOGIN_STATE_CREATING;
  window->tick();
  // Not playing: the flag stays set and nothing is sent.
  EXPECT_TRUE(sent.empty());
  window->login_state = LOGIN_STATE_PLAYING;
  connected = true;  // playing means connected: a disconnected client sends nothing
  window->tick();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(0u, sent[0].find("tvlstatus "));
  // The flag is cleared once the line is sent, so the next tick sends nothing more.
  EXPECT_EQ(0, window->client_status_changed);
  window->tick();
  EXPECT_EQ(1u, sent.size());
}

TEST_F(MainWindowTest, ButtonStripsTakeANewButtonTheme)
{
  // The compass starts disabled; its disabled fill follows the theme.
  vorn_command_button* north = window->direction_buttons->button(1);
  // Reads the pixel at (3, 4) of the drawn north button, which falls inside its disabled fill.
  auto fill = [north] {
    vorn_bitmap look = drawn_picture(*north);
    wxAlphaPixelData data(look);
    wxAlphaPixelData::Iterator p(data);
    p.MoveTo(data, 3, 4);
    return std::vector<int>{p.Red(), p.Green(), p.Blue()};
  };
  DConfig::SetCurrentTheme(1);
  // Changing the theme redraws the compass without rebuilding the window: theme 1 gives a dark
  // blue fill, and theme 90 gives grey.
  EXPECT_EQ(fill(), (std::vector<int>{0, 0, 32}));
  DConfig::SetCurrentTheme(90);
  EXPECT_EQ(fill(), (std::vector<int>{32, 32, 32}));
}

TEST_F(MainWindowTest, SettingChangeFlagsTheStatusAndMovesTheMenuCheck)
{
  // Menu id 29's check follows the keypad-walking setting.
  EXPECT_TRUE(window->menu_bar->IsChecked(29));
  DConfig::SetKeypadWalking(0);
  EXPECT_FALSE(window->menu_bar->IsChecked(29));
  window->client_status_changed = 0;
  // Turning the direction buttons on checks id 12, shows the strip and flags the status line for
  // the next tick that runs while playing.
  DConfig::SetDirectionButtonEnable(1);
  EXPECT_TRUE(window->menu_bar->IsChecked(12));
  EXPECT_EQ(1, window->client_status_changed);
  EXPECT_TRUE(window->direction_buttons->shown);
  EXPECT_TRUE(window->direction_buttons->button(0)->IsShown());
}

TEST_F(MainWindowTest, DeferredBrowserLaunchCutsLongUrlsAndReportsFailureNextTick)
{
  const std::string url = "http://localhost/" + std::string(1500, 'a');
  // Only queues the launch: nothing reaches the browser before the tick.
  window->open_url(url.c_str());
  EXPECT_TRUE(browser_urls.empty());
  window->tick();
  ASSERT_EQ(1u, browser_urls.size());
  // The 17-character prefix plus 1500 letters is 1517 characters, and only the first 1023 are
  // passed on.
  EXPECT_EQ(url.substr(0, 1023), browser_urls[0]);
  EXPECT_EQ(std::string::npos, ansi_display_text(*window->main_display).find("Sorry"));
  // The failure is reported one tick after the launch, with the URL as it was cut.
  window->tick();
  EXPECT_NE(std::string::npos, ansi_display_text(*window->main_display).find(
                                   "Sorry, but I can't seem invoke the FireFox browser."));
  EXPECT_NE(std::string::npos, ansi_display_text(*window->main_display).find(url.substr(0, 1023) + "\n"));
  EXPECT_EQ(0, window->messages_pending);
}

TEST_F(MainWindowTest, APageLeftPendingByAClosedWindowIsNotOpenedByTheNext)
{
  window->open_url("http://localhost/left-behind");
  // Ending the window and setting up again gives a fresh window, whose ticks must not launch the
  // URL the old one left queued.
  end_main_window_test();
  SetUp();
  window->tick();
  window->tick();
  EXPECT_TRUE(browser_urls.empty());
  EXPECT_EQ(std::string::npos, ansi_display_text(*window->main_display).find("left-behind"));
}

// The focus hand-back takes the display's keyboard focus: its tests are in
// vorn_mw_focus_uitest.cpp, run one at a time with the real-input tests.

TEST_F(MainWindowTest, MenusCarryTheirItemsAndStartFromTheConfiguration)
{
  wxMenuBar* bar = window->menu_bar;
  EXPECT_EQ(7u, bar->GetMenuCount());
  // Ids 1 to 111 all exist except 5, 81, 87, 94 to 109, and 111.
  for (int id = 1; id <= 111; ++id) {
    if (id == 5 || id == 81 || id == 87 || (id >= 94 && id <= 109) || id == 111)
      EXPECT_EQ(nullptr, bar->FindItem(id)) << id;
    else
      EXPECT_NE(nullptr, bar->FindItem(id)) << id;
  }
  // The not-connected item starts disabled.
  EXPECT_FALSE(bar->IsEnabled(MENU_ID_NOT_CONNECTED));
  EXPECT_TRUE(bar->IsChecked(9));   // layout 2
  EXPECT_TRUE(bar->IsChecked(21));  // group display vertical
  EXPECT_TRUE(bar->IsChecked(51));  // blue buttons
  EXPECT_TRUE(bar->IsChecked(36));  // red background
}

}  // namespace

namespace {

TEST_F(MainWindowTest, EventTableRoutesTimersByIdAndMenuIdsToTheirHandlers)
{
  // The event carries the main timer's id, and the event table sends it to the tick, which runs
  // one iteration.
  wxTimerEvent main_tick(window->main_timer);
  window->GetEventHandler()->ProcessEvent(main_tick);
  EXPECT_EQ(1, iterations);

  window->login_state = LOGIN_STATE_PLAYING;
  wxTimerEvent ping(window->ping_timer);
  window->GetEventHandler()->ProcessEvent(ping);
  EXPECT_EQ(std::vector<std::string>{"tvping"}, sent);

  // Id 115 has no entry in the table: the event changes neither the iterations nor the sent lines.
  wxTimer stranger(window, 115);
  wxTimerEvent other(stranger);
  window->GetEventHandler()->ProcessEvent(other);
  EXPECT_EQ(1, iterations);
  EXPECT_EQ(1u, sent.size());

  wxCommandEvent not_connected(wxEVT_MENU, MENU_ID_NOT_CONNECTED);
  // ProcessEvent returns false when no handler took the event. The not-connected id has none,
  // while id 1 has one.
  EXPECT_FALSE(window->GetEventHandler()->ProcessEvent(not_connected));
  wxCommandEvent connect(wxEVT_MENU, 1);
  EXPECT_TRUE(window->GetEventHandler()->ProcessEvent(connect));
}

TEST_F(MainWindowTest, TicksBeforeConstructionFinishedDoNothing)
{
  // With construction unfinished, a tick does nothing, but the shutdown handler still sets the
  // countdown.
  construction_finished = 0;
  window->system_shutdown_handler();
  window->tick();
  EXPECT_EQ(0, iterations);
  EXPECT_EQ(10, window->exit_countdown);
  // Restored so that later ticks run again.
  construction_finished = 1;
}

TEST_F(MainWindowTest, WindowWithoutALoadedConfigurationUsesTheDefaults)
{
  window->Destroy();
  finish_pending_deletes();
  // With every loaded configuration gone, the constructor must still leave a current record in
  // place.
  DConfig::reset_all_for_tests();
  window = new vorn_mw();
  ASSERT_NE(nullptr, DConfig::current());
  // 48 is the input line height the defaults give.
  EXPECT_EQ(48, window->input_window->GetSize().GetHeight());
}

TEST_F(MainWindowTest, ScrollForwardersMoveTheMainDisplayAndUnlockReturnsToTheEnd)
{
  vorn_main_display* d = window->main_display;
  // Enough lines to give the display scrollback to page through.
  for (int i = 0; i < 300; ++i)
    window->print("a line of scrollback\n");
  d->scroll_to_end();
  const int end = d->scroll_pos;
  ASSERT_TRUE(window->display_is_following());

  window->display_page_up();
  EXPECT_FALSE(window->display_is_following());
  EXPECT_LT(d->scroll_pos, end);
  const int paged = d->scroll_pos;
  window->display_scroll_up(3);
  // Scrolling by 3 moves exactly 3 lines, and then down by 1 moves back by 1, so the position is
  // paged - 2.
  EXPECT_EQ(paged - 3, d->scroll_pos);
  window->display_scroll_down(1);
  EXPECT_EQ(paged - 2, d->scroll_pos);

  // Unlocking resumes following and jumps back to the end.
  window->display_unlock();
  EXPECT_TRUE(window->display_is_following());
  EXPECT_EQ(end, d->scroll_pos);
}

TEST_F(MainWindowTest, ClearCommandEmptiesTheMainDisplay)
{
  window->print("old text\n");
  window->process_input_command("//clear", 0, COMMAND_FROM_USER);
  EXPECT_EQ(std::string::npos, ansi_display_text(*window->main_display).find("old text"));
}

// The note that the scrollback reached its bound says which window's text
// goes; the main window's display has a name for it like any other.
TEST_F(MainWindowTest, TheMainDisplaysBoundNoteNamesIt)
{
  log_capture log;
  // A bound of 64 * 1024 = 65536 bytes. 2000 lines of 100 bytes each (about 200000 bytes) pass it
  // well before the loop ends.
  window->main_display->set_byte_limit(64 * 1024);
  const std::string line = std::string(99, 'x') + "\n";
  for (int i = 0; i < 2000; ++i)
    window->print(line.c_str());
  EXPECT_TRUE(log.contains("The scrollback of 'main display' reached its bound of 65536 bytes: its oldest text "
                           "goes.\n"))
      << log.text();
}

TEST_F(MainWindowTest, ScrollBarAndPaletteSettingsReachTheMainDisplay)
{
  DConfig::SetMwScrollbarEnable(0);
  // A turned-off scroll bar takes no width.
  EXPECT_EQ(0, window->main_display->scrollbar_width());
  DConfig::SetMwScrollbarEnable(1);
  EXPECT_GT(window->main_display->scrollbar_width(), 0);

  // Palette index 2 becomes the display's current palette, and 0 switches back.
  window->apply_font_colors(2);
  EXPECT_EQ(vorn_ansi_palettes[2], vorn_ansi_current_palette);
  window->apply_font_colors(0);
  EXPECT_EQ(vorn_ansi_palettes[0], vorn_ansi_current_palette);
}

TEST_F(MainWindowTest, SizeEventWithTheSameSizeLaysOutNothing)
{
  // A size event at the current size records the client size in last_width and last_height.
  wxSizeEvent resize(window->GetSize());
  window->GetEventHandler()->ProcessEvent(resize);
  const wxSize client = window->GetClientSize();
  EXPECT_EQ(client.GetWidth(), window->last_width);
  EXPECT_EQ(client.GetHeight(), window->last_height);
  // Resized by hand: had the second event laid out again, the display would lose its 5x5 size.
  window->main_display->SetSize(0, 0, 5, 5);
  window->GetEventHandler()->ProcessEvent(resize);
  EXPECT_EQ(wxSize(5, 5), window->main_display->GetSize());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, AudioThatCannotStartSwitchesTheSoundSettingOff)
{
  // Sound starts switched on, with menu id 34 checked.
  EXPECT_TRUE(window->menu_bar->IsChecked(34));
  window->Destroy();
  finish_pending_deletes();
  // Audio that fails to start during construction turns the sound setting off and unchecks the
  // menu item.
  mw_services().start_audio = [] { return false; };
  window = new vorn_mw();
  EXPECT_EQ(0, DConfig::GetSystemAudio());
  EXPECT_FALSE(window->menu_bar->IsChecked(34));
}

}  // namespace

namespace {

TEST_F(MainWindowTest, DisplayWidgetsSeeTheSettingsAndTheWindowWhileItLives)
{
  // The widgets read the theme and the login state through display_hooks while the window lives.
  DConfig::SetCurrentTheme(70);
  EXPECT_EQ(70, display_hooks().GetCurrentTheme());
  window->login_state = LOGIN_STATE_PLAYING;
  EXPECT_EQ(LOGIN_STATE_PLAYING, display_hooks().login_state());
  display_hooks().open_url("http://localhost/page");
  // A URL opened through the hook is queued, and the next tick handles it.
  EXPECT_EQ(1, url_open_pending);
  window->tick();
  EXPECT_EQ(0, url_open_pending);

  window->Destroy();
  finish_pending_deletes();
  // Once the window is gone, the hook returns 0 for the theme.
  EXPECT_EQ(0, display_hooks().GetCurrentTheme());
}

}  // namespace

namespace {

TEST_F(MainWindowTest, SoundSwitchAndExitReachTheAudioOutput)
{
  // Static so the capture-free lambdas below can reach it.
  static std::vector<std::string> audio;
  audio.clear();
  vorn_mw_services& s = mw_services();
  s.start_audio = [] {
    audio.push_back("start");
    return true;
  };
  s.stop_audio = [] { audio.push_back("stop"); };
  s.release_audio = [] { audio.push_back("release"); };
  // Off and then on again gives "stop" and then "start".
  DConfig::SetSystemAudio(0);
  DConfig::SetSystemAudio(1);
  window->system_shutdown_handler();
  // Nine ticks of the countdown reach its end, which only releases the output.
  ticks(9);
  // Switching off stops (and deletes every sound); the exit only releases.
  EXPECT_EQ((std::vector<std::string>{"stop", "start", "release"}), audio);
}

TEST_F(MainWindowTest, ButtonClickAndWallBumpPlayThroughTheMixer)
{
  audio_enabled = 1;  // as a running output has it
  display_hooks().play_bump_sound();
  display_hooks().play_click_sound();
  EXPECT_EQ(2, mixer_active_count());
  int16_t frame[2] = {0, 0};
  // Mixing a single stereo frame adds the first sample of each active sound.
  audio_stream_callback(nullptr, frame, 1, nullptr, 0, nullptr);
  EXPECT_EQ(74 - 813, frame[0]);  // the bump's and the click's first samples
  audio_enabled = 0;
  // With output off, reaping removes both sounds.
  mixer_reap_finished();
  EXPECT_EQ(0, mixer_active_count());
}

}  // namespace

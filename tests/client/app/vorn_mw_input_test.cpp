// What reaches the server, the display and the exit countdown from the input
// line, the command processor and the confirmation dialogs of a real main
// window.
#include "mw_input_fixture.h"

#include <wx/button.h>
#include <wx/dialog.h>

#include "confirmation_dialogs.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "temp_dir.h"
#include "user_events.h"
#include "vorn_log.h"
#include "vorn_main_display.h"

namespace {

using MainWindowInput = mw_input_test;

// With local echo on and the separator off, one typed line goes out unchanged and shows between >
// and <. The password test reads the same history slot and finds the older "connect" there, so
// slot 2 is where the newest kept line lands.
TEST_F(MainWindowInput, TypedLineIsEchoedSentAndKeptInTheHistory)
{
  DConfig::SetLocalEcho(1);
  DConfig::SetCmdSeparator(0);
  type_and_enter("look");
  EXPECT_EQ(std::vector<std::string>{"look"}, sent);
  EXPECT_NE(std::string::npos, display_text().find("\n>look<"));
  EXPECT_EQ("look", window->input_window->line_edit->history().slot(2)->ToStdString());
  // A positive time shows that sending a typed line stamps the moment of the last input.
  EXPECT_GT(window->last_input_time, 0);
}

// The echo's colours as the display shows them, compared with what the same
// display makes of the server's own escape codes for bold yellow and bold
// white.
TEST_F(MainWindowInput, EchoBracketsAreBoldYellowAndTheSeparatorBoldWhite)
{
  // Captures the debug log from here on, so the end of the test can check that drawing the echo
  // logged no "bad value" line.
  debug_log_capture log;
  DConfig::SetLocalEcho(1);
  DConfig::SetCmdSeparator(1);
  vorn_ansi_display& display = *window->main_display;
  // Standard escape codes: bold with yellow for Y, bold with white for W, then a reset. The
  // colours the display gives these two runs become the reference, so the test needs no palette
  // values of its own.
  const std::string reference = "\x1b[1m\x1b[33mY\x1b[1m\x1b[37mW\x1b[0m";
  display.display_socket_data(reference.data(), int(reference.size()));
  type_and_enter("look");
  // Draws the pending echo lines, so that the render list read below holds them.
  display.rerender_flush();
  const vorn_render_run* yellow = nullptr;
  const vorn_render_run* white = nullptr;
  // The pointers collected below point into this copy, which lives until the test ends.
  std::vector<vorn_render_run> all(display.render_list().begin(), display.render_list().end());
  std::vector<const vorn_render_run*> brackets, dashes, line;
  // Order matters: the exact Y and W runs are taken first, and a run holding a bracket counts as a
  // bracket even if it also holds the word. An echo drawn as ">", "look", "<" gives two bracket
  // runs and one line run.
  for (const vorn_render_run& each : all) {
    const vorn_render_run* run = &each;
    const std::string text = run->text;
    if (text == "Y")
      yellow = run;
    else if (text == "W")
      white = run;
    else if (text.find('>') != std::string::npos || text.find('<') != std::string::npos)
      brackets.push_back(run);
    else if (text.find("-----") != std::string::npos)
      dashes.push_back(run);
    else if (text.find("look") != std::string::npos)
      line.push_back(run);
  }
  ASSERT_TRUE(yellow && white);
  // Packs a run's colour into one number for comparison: red 1, green 2, blue 3 gives 0x010203,
  // which is 66051.
  auto rgb = [](const vorn_render_run* run) { return (run->red << 16) | (run->green << 8) | run->blue; };
  ASSERT_EQ(2u, brackets.size());
  for (const vorn_render_run* run : brackets)
    EXPECT_EQ(rgb(yellow), rgb(run)) << run->text;
  ASSERT_EQ(1u, dashes.size());
  EXPECT_EQ(rgb(white), rgb(dashes[0]));
  ASSERT_EQ(1u, line.size());
  // The typed word has its own colour, not the brackets' yellow.
  EXPECT_NE(rgb(yellow), rgb(line[0]));
  EXPECT_EQ(std::string::npos, log.text().find("bad value")) << log.text();
}

TEST_F(MainWindowInput, HiddenPasswordIsSentButNeitherEchoedNorKept)
{
  DConfig::SetLocalEcho(1);
  DConfig::SetCmdSeparator(1);
  const std::string before = display_text();
  // From here on, entered lines are treated as hidden input until input_echo_on.
  window->input_echo_off();
  type_and_enter("hunter2");
  EXPECT_EQ(std::vector<std::string>{"hunter2"}, sent);
  // No echo and no separator: the display has not changed at all.
  EXPECT_EQ(before, display_text());
  EXPECT_EQ("", window->input_window->line_edit->GetValue().ToStdString());
  // The hidden line was not added to the history: the newest kept line is still the earlier
  // "connect".
  EXPECT_EQ("connect", window->input_window->line_edit->history().slot(2)->ToStdString());
  // Even one that looks like a control command.
  type_and_enter("//echo hunter2");
  // While input is hidden, a line starting with // is sent as it stands instead of running as a
  // control command.
  EXPECT_EQ("//echo hunter2", sent.back());
  EXPECT_EQ(before, display_text());
  window->input_echo_on();
  type_and_enter("look");
  EXPECT_NE(std::string::npos, display_text().find(">look<"));
}

TEST_F(MainWindowInput, PasswordStaysOutOfTheDebugLogEvenAtTheMostVerboseLevel)
{
  debug_log_capture log;
  {
    // Level 3 for this scope only. The test name treats it as the most verbose level.
    debug_level_guard verbose{3};
    window->input_echo_off();
    type_and_enter("hunter2");
    // A control command that carries the password as its argument must not reach the log either.
    type_and_enter("//debugfill hunter2");
  }
  // Both hidden lines were sent, yet neither shows up anywhere in the log text.
  EXPECT_EQ(2u, sent.size());
  EXPECT_EQ(std::string::npos, log.text().find("hunter2")) << log.text();
}

TEST_F(MainWindowInput, OnlyTheUsersLinesRunControlCommands)
{
  // Control commands are checked while playing, so a line the server supplies is not turned away
  // for being logged out.
  window->login_state = LOGIN_STATE_PLAYING;
  // A line whose text the server may have chosen goes to the game.
  window->process_input_command("//quit", 0, COMMAND_FROM_SERVER);
  EXPECT_EQ(std::vector<std::string>{"//quit"}, sent);
  EXPECT_EQ(0, window->exit_countdown);
  // The same typed by the user starts the exit countdown.
  type_and_enter("//quit");
  // The typed "//quit" was not sent: sent still holds only the server's line, and the countdown
  // starts at 10.
  EXPECT_EQ(1u, sent.size());
  EXPECT_EQ(10, window->exit_countdown);
}

TEST_F(MainWindowInput, TvpingWhilePlayingIsTheClientsOwnPing)
{
  window->login_state = LOGIN_STATE_PLAYING;
  type_and_enter("TVPING");
  // Typed in capitals, it goes out in lower case and stamps ping_sent_time, as the timer's ping
  // does.
  EXPECT_EQ(std::vector<std::string>{"tvping"}, sent);
  EXPECT_NE(0, window->ping_sent_time);
}

TEST_F(MainWindowInput, DisconnectedOnlyConnectAndQuitWordsAct)
{
  // With no connection, "look" is dropped, and "ex" is taken as a quit word that starts the
  // countdown without sending anything.
  connected = false;
  type_and_enter("look");
  type_and_enter("ex");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(10, window->exit_countdown);
}

TEST_F(MainWindowInput, HistoryCommandListsTheCurrentList)
{
  type_and_enter("look");
  type_and_enter("//hi");
  // Entries are numbered from the newest, as 1. "//hi" is already entry 1, so the command is
  // stored in the history before the list is printed.
  EXPECT_NE(std::string::npos, display_text().find("\nRecent Command History:\n 3 - connect\n 2 - look\n 1 - //hi\n"))
      << display_text();
}

struct dialog_case {
  // A member pointer, so one table can name different dialogs of whichever window the fixture
  // currently holds, read through window->*.
  wxDialog* vorn_mw::*dialog;
  wxWindowID button;
  // The exact lines expected to go to the server, in order, including the leading empty line.
  std::vector<std::string> sent;
  int countdown;
  const char* echoed;  // the only line echoed, or null
  const char* closed = nullptr;  // the reason of the logged-out state shown after, or null
};

// What the logged-out state prints after its reason.
std::string logged_out_text(const char* reason)
{
  // Example: the reason "Disconnecting." gives two line feeds, that reason, two line feeds, the
  // log-in hint and two more line feeds.
  return std::string("\n\n") + reason +
         "\n\nTo log in again, type 'connect' or use the File / Connect menu option.\n\n";
}

TEST_F(MainWindowInput, DialogButtonsLogOffDisconnectOrQuit)
{
  // The two logoff sequences differ only in the forced "quit -f". Save-and-quit and the exit
  // warning's Logoff send the forced form, and the disconnect warning's Logoff sends the plain
  // one.
  const std::vector<std::string> logoff_f = {"", "recall", "quit -f", "recall", "quit -f"};
  const std::vector<std::string> logoff = {"", "recall", "quit", "recall", "quit"};
  const dialog_case cases[] = {
      {&vorn_mw::save_quit_dialog, wxID_OK, logoff_f, 0, nullptr},
      {&vorn_mw::pgm_exit_dialog, wxID_OK, logoff_f, 0, nullptr},
      {&vorn_mw::pgm_exit_dialog, wxID_NO, {}, 10, nullptr},
      {&vorn_mw::disconnect_dialog, wxID_OK, logoff, 0, "\n>quit<"},
      // "//disconnect" stays in the client: it closes the link still
      // connecting, and then, with no link left, shows the logged-out state.
      {&vorn_mw::disconnect_dialog, wxID_NO, {}, 0, nullptr, "Connection to server closed.\n"},
      {&vorn_mw::newbie_disconnect_dialog, wxID_OK, {}, 0, nullptr, "Disconnecting."},
      {&vorn_mw::newbie_quit_dialog, wxID_OK, {}, 10, nullptr},
      {&vorn_mw::disconnect_dialog, wxID_CANCEL, {}, 0, nullptr},
      {&vorn_mw::pgm_exit_dialog, wxID_CANCEL, {}, 0, nullptr},
  };
  // Echo on with no separator, so the only echoed text expected is "\n>quit<".
  DConfig::SetLocalEcho(1);
  DConfig::SetCmdSeparator(0);
  for (const dialog_case& c : cases) {
    // Resetting the sent lines and the countdown, and capturing the display, judges each case only
    // by what its own button adds.
    sent.clear();
    window->exit_countdown = 0;
    const std::string before = display_text();
    wxDialog* dialog = window->*c.dialog;
    dialog->Show();
    press_dialog_button(dialog, c.button);
    EXPECT_FALSE(dialog->IsShown()) << dialog->GetTitle() << " " << c.button;
    EXPECT_EQ(c.sent, sent) << dialog->GetTitle() << " " << c.button;
    EXPECT_EQ(c.countdown, window->exit_countdown) << dialog->GetTitle() << " " << c.button;
    // Example: the disconnect warning's No button expects before plus logged_out_text("Connection
    // to server closed.\n"). Its Logoff expects before plus "\n>quit<".
    const std::string expected = (c.echoed ? before + c.echoed : before) + (c.closed ? logged_out_text(c.closed) : "");
    EXPECT_EQ(expected, display_text()) << dialog->GetTitle() << " " << c.button;
  }
}

// The dialogs are modeless: the game may drop the connection while one is
// still open. Its logoff lines are then dropped; their "quit" must not be
// taken for the disconnected quit word and close the program.
TEST_F(MainWindowInput, LogoffButtonsAfterTheConnectionWentNeitherSendNorQuit)
{
  connected = false;
  // The three dialogs whose OK button sends a logoff sequence.
  wxDialog* const dialogs[] = {window->save_quit_dialog, window->pgm_exit_dialog, window->disconnect_dialog};
  for (wxDialog* dialog : dialogs) {
    dialog->Show();
    press_dialog_button(dialog, wxID_OK);
    EXPECT_FALSE(dialog->IsShown()) << dialog->GetTitle();
    EXPECT_TRUE(sent.empty()) << dialog->GetTitle();
    // A countdown of 0 shows that the dropped "quit" was not handled as the disconnected quit
    // word, which starts it at 10.
    EXPECT_EQ(0, window->exit_countdown) << dialog->GetTitle();
  }
}

// Every dialog exists from construction: hidden, parented to the main window, and with each button
// found by its id under the expected label.
TEST_F(MainWindowInput, DialogsAreMadeHiddenWithTheirButtons)
{
  struct expected_dialog {
    wxDialog* dialog;
    const char* title;
    std::vector<std::pair<wxWindowID, const char*>> buttons;
  };
  const expected_dialog dialogs[] = {
      {window->save_quit_dialog, "Save and Leave Yorvane?", {{wxID_OK, "&Save and Quit"}, {wxID_CANCEL, "&Cancel"}}},
      {window->newbie_quit_dialog, "Quit Yorvane?", {{wxID_OK, "&Quit"}, {wxID_CANCEL, "&Cancel"}}},
      {window->pgm_exit_dialog, "Logoff Warning",
       {{wxID_OK, "&Logoff"}, {wxID_NO, "&Exit Program"}, {wxID_CANCEL, "&Cancel"}}},
      {window->newbie_disconnect_dialog, "Disconnect Warning", {{wxID_OK, "&Disconnect"}, {wxID_CANCEL, "&Cancel"}}},
      {window->disconnect_dialog, "Disconnect Warning",
       {{wxID_OK, "&Logoff"}, {wxID_NO, "&Disconnect"}, {wxID_CANCEL, "&Cancel"}}},
  };
  for (const expected_dialog& d : dialogs) {
    EXPECT_FALSE(d.dialog->IsShown());
    EXPECT_EQ(d.title, d.dialog->GetTitle());
    EXPECT_EQ(window, d.dialog->GetParent());
    for (const auto& b : d.buttons) {
      wxWindow* button = d.dialog->FindWindow(b.first);
      ASSERT_NE(nullptr, button) << d.title << " " << b.first;
      EXPECT_EQ(b.second, button->GetLabel()) << d.title;
    }
  }
  // The disconnect warning is built as the vorn_disconnect_dialog type, not as a plain wxDialog.
  EXPECT_NE(nullptr, dynamic_cast<vorn_disconnect_dialog*>(window->disconnect_dialog));
}

}  // namespace

// The demo game (tools/demo_game_script.txt) played by the client's main
// window over loopback TLS, the way a user meets it: the words the client's
// menus, keys and dialogs send get the game's answers (never "Huh?"),
// closing the window while playing only asks the game whether leaving is
// safe, the logoff buttons leave through recall and quit, a channel line
// starts on a line of its own, and the gate's hint button stays at the gate.
#include "dconfig.h"
#include "main_window_typing.h"
#include "networked_main_window.h"
#include "text_occurrences.h"
#include "user_events.h"
#include "vorn_hint_buttons.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <functional>
#include <string>

namespace {

class DemoGame : public networked_main_window {
protected:
  DemoGame() : networked_main_window({"--script", TAVLIN_SOURCE_DIR "/tools/demo_game_script.txt"}) {}

  void configure() override
  {
    DConfig::SetLocalEcho(1);
    DConfig::SetCmdSeparator(1);
  }
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(networked_main_window::SetUp());
    ASSERT_TRUE(arrive("The Village Square", 1)) << display();
  }

  bool shows(const std::string& text) { return display_has(text); }
  int count(const std::string& text) { return occurrences(display(), text); }
  // Playing, with the room's title shown `times` times in all.
  bool arrive(const std::string& room, int times)
  {
    return tick_until([&] { return window->login_state == LOGIN_STATE_PLAYING && count(room) == times; });
  }
  void type(const char* line) { type_line_and_enter(window, line); }
  void pick(int menu_id) { pick_menu_item(window, menu_id); }
  void press_key(int code)
  {
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = code;
    window->input_window->line_edit->on_key_down(press);
  }
};

const std::string separator = std::string(73, '-');

// What the menus and keys send, and the answer each gets.
TEST_F(DemoGame, TheWordsOfMenusAndKeysAreAnswered)
{
  const struct {
    const char* name;
    std::function<void()> act;
    const char* received;  // the line as the server got it
    std::string shown;
  } cases[] = {
      {"Help / About", [this] { pick(93); }, "line version",
       "\nServer: the Yorvane demo game of Tavlin's test game server (tools/demo_game_script.txt).\n"},
      {"F3", [this] { press_key(WXK_F3); }, "line f03", "\nYou say: Hello!\nMaren smiles and waves.\n"},
      {"say alone", [this] { type("say"); }, "line say", separator + "\nSay what?\n"},
      {"say", [this] { type("say good evening"); }, "line say good evening",
       separator + "\nYou say: good evening\nMaren smiles and waves.\n"},
      // The gossip line begins on a line of its own, below the echo.
      {"gossip", [this] { type("gossip the mill needs mending"); }, "line gossip the mill",
       separator + "\n[gossip] Visitor: the mill needs mending\n[gossip] Maren: Well said!\n"},
      {"gossip alone", [this] { type("gossip"); }, "line gossip", separator + "\nGossip what?\n"},
      {"recall", [this] { type("recall"); }, "line recall",
       separator + "\nYou close your eyes and pray. The world spins, and you stand in the village square again.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int from = static_cast<int>(server.lines().size());
    c.act();
    EXPECT_GE(server.wait_for_line(c.received, [this] { window->tick(); }, from), 0) << server.all_lines();
    EXPECT_TRUE(tick_until([&] { return shows(c.shown); })) << display();
  }
  EXPECT_EQ(server.find_line("unanswered"), -1) << server.all_lines();
  EXPECT_FALSE(shows("Huh?")) << display();
}

// Closing the window while playing sends "quit -check" and shows the
// "Logoff Warning" dialog: the game answers whether leaving is safe and
// keeps the player. The dialog's Logoff, like Save and Quit's own dialog,
// then leaves through recall and quit -f; the game says farewell and closes.
TEST_F(DemoGame, LeavingAsksFirstAndLogsOffThroughTheDialogs)
{
  const struct {
    const char* name;
    std::function<void()> act;
    wxDialog* vorn_mw::*dialog;
    const char* check_answer;  // null: no check is sent
  } ways[] = {
      {"closing the window", [this] { window->Close(); }, &vorn_mw::pgm_exit_dialog,
       "\nYou can leave safely here: nothing holds you in the village.\n"},
      {"File / Save and Quit", [this] { pick(4); }, &vorn_mw::save_quit_dialog, nullptr},
  };
  int squares = 1;
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    wxDialog* dialog = window->*w.dialog;
    int from = static_cast<int>(server.lines().size());
    w.act();
    EXPECT_TRUE(dialog->IsShown());
    if (w.check_answer) {
      EXPECT_GE(server.wait_for_line("line quit -check", [this] { window->tick(); }, from), 0) << server.all_lines();
      EXPECT_TRUE(tick_until([&] { return shows(w.check_answer); })) << display();
      // Still in the game: the next word is answered.
      type("look");
      EXPECT_TRUE(arrive("The Village Square", ++squares)) << display();
      EXPECT_EQ(window->login_state, LOGIN_STATE_PLAYING);
    }
    EXPECT_EQ(window->exit_countdown, 0);

    from = static_cast<int>(server.lines().size());
    press_dialog_button(dialog, wxID_OK);
    EXPECT_GE(server.wait_for_line("line quit -f", [this] { window->tick(); }, from), 0) << server.all_lines();
    EXPECT_TRUE(tick_until([&] { return window->login_state == LOGIN_STATE_LOGGED_OUT; })) << display();
    EXPECT_EQ(count("Farewell, Visitor!"), 1) << display();
    EXPECT_EQ(count("You close your eyes and pray."), 1) << display();
    ++squares;  // the recall's arrival
    EXPECT_EQ(count("The Village Square"), squares) << display();
    EXPECT_EQ(window->exit_countdown, 0);

    // Clean for the next way out: a new session and an empty display.
    window->main_display->clear();
    type("connect");
    squares = 1;
    ASSERT_TRUE(arrive("The Village Square", squares)) << display();
  }
  EXPECT_EQ(server.find_line("unanswered"), -1) << server.all_lines();
  EXPECT_FALSE(shows("Huh?")) << display();
}

// The "Kill guard" hint button is the gate's: it comes with the gate and
// goes with every other room, whether walked to or recalled to.
TEST_F(DemoGame, TheGuardsHintButtonStaysAtTheGate)
{
  const vorn_hint_buttons& hints = *window->hint_buttons;
  EXPECT_STREQ(hints.button(4)->label(), "");
  const struct {
    const char* word;
    const char* room;
    const char* label;
  } steps[] = {
      {"east", "The East Gate", "Kill guard"},
      {"west", "The Village Square", ""},
      {"east", "The East Gate", "Kill guard"},
      {"recall", "The Village Square", ""},
  };
  int squares = 1, gates = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.word);
    type(s.word);
    const bool gate = std::string(s.room) == "The East Gate";
    ASSERT_TRUE(arrive(s.room, gate ? ++gates : ++squares)) << display();
    EXPECT_STREQ(hints.button(4)->label(), s.label);
    EXPECT_STREQ(hints.button(4)->command(), s.label[0] ? "kill guard" : "");
    EXPECT_EQ(hints.button(4)->IsShown(), s.label[0] != 0);
  }
}

}  // namespace

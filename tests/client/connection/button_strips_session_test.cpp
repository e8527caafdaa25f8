// The three button strips against the test game server: the server's tags
// fill them, a press reaches the server as a game line, a server-defined
// "//" line never runs on the client, and a close leaves the client's own
// "Connect" and "Quit" that connect again.
#include "networked_main_window.h"
#include "user_events.h"
#include "client_connection.h"
#include "vorn_direction_buttons.h"
#include "vorn_fkey_manager.h"
#include "vorn_hint_buttons.h"
#include "vorn_mw.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <string>

namespace {

class ButtonStripsSession : public networked_main_window {
protected:
  void play() { log_in("Tester"); }
  // The user's press: the button fires on the mouse going down.
  void press(vorn_image_button* button) { click_drawn_button(button); }
};

}  // namespace

TEST_F(ButtonStripsSession, TagsFillTheStripsAndPressesReachTheServer)
{
  play();
  vorn_hint_buttons& hints = *window->hint_buttons;
  vorn_direction_buttons& compass = *window->direction_buttons;
  vorn_fkey_manager& fkeys = *window->fkey_manager;
  server.command("send ;sdirs;on AB;edirs;;sbf3;\\n\\nkill goblin\\ncast;ebf3;;sb2;Look\\nlook around;eb2;");
  ASSERT_TRUE(tick_until([&] { return hints.button(2)->IsShown(); }));
  EXPECT_STREQ(hints.button(2)->label(), "Look");
  EXPECT_EQ(compass.button(1)->state, VORN_BUTTON_NORMAL);
  EXPECT_EQ(compass.button(1)->highlight, 1);
  EXPECT_STREQ(fkeys.button(3)->label(), "kill goblin");

  press(compass.button(1));
  EXPECT_GE(wait_for_server("line north"), 0) << server.all_lines();
  press(fkeys.button(3));
  EXPECT_GE(wait_for_server("line f03"), 0) << server.all_lines();
  press(hints.button(2));
  EXPECT_GE(wait_for_server("line look around"), 0) << server.all_lines();

  server.command("send ;tbclear;");
  ASSERT_TRUE(tick_until([&] { return !hints.button(2)->IsShown(); }));
}

TEST_F(ButtonStripsSession, ServerDefinedControlLineGoesToTheGameAndDoesNotRun)
{
  play();
  vorn_hint_buttons& hints = *window->hint_buttons;
  server.command("send ;sb1;Leave\\n//disconnect;eb1;");
  ASSERT_TRUE(tick_until([&] { return hints.button(1)->IsShown(); }));
  press(hints.button(1));
  EXPECT_GE(wait_for_server("line //disconnect"), 0) << server.all_lines();
  EXPECT_TRUE(window->is_connected());
  EXPECT_EQ(window->login_state, LOGIN_STATE_PLAYING);
}

TEST_F(ButtonStripsSession, CloseLeavesConnectAndQuitAndConnectStartsAgain)
{
  play();
  vorn_hint_buttons& hints = *window->hint_buttons;
  server.command("send ;sb2;Look\\nlook;eb2;;sbf1;flee;ebf1;;sdirs;on AB;edirs;");
  ASSERT_TRUE(tick_until([&] { return hints.button(2)->IsShown(); }));
  server.command("close");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; }));
  EXPECT_FALSE(hints.button(2)->IsShown());
  ASSERT_TRUE(hints.button(1)->IsShown());
  ASSERT_TRUE(hints.button(12)->IsShown());
  EXPECT_STREQ(hints.button(1)->label(), "Connect");
  EXPECT_STREQ(hints.button(12)->label(), "Quit");
  EXPECT_EQ(window->fkey_manager->button(1)->active, 0);
  EXPECT_STREQ(window->fkey_manager->button(1)->label(), "flee");
  EXPECT_EQ(window->direction_buttons->button(1)->state, VORN_BUTTON_DISABLED);

  const int first_login = server.find_line("login _Tavlin");
  press(hints.button(1));
  // The new connection starts with an empty column.
  EXPECT_FALSE(hints.button(1)->IsShown());
  EXPECT_FALSE(hints.button(12)->IsShown());
  EXPECT_GE(wait_for_server("login _Tavlin", first_login + 1), 0) << server.all_lines();
}

// The client's main window against the test game server over loopback TLS,
// with the server's certificate checked against the server's own throwaway
// CA: login, the identification line, the login tag, received text on the
// main display, typed commands, telnet echo, the server's closes and the
// user's.
#include "client_connection.h"
#include "client_test_configuration.h"
#include "config_system_settings.h"
#include "dconfig.h"
#include "main_window_session.h"
#include "main_window_typing.h"
#include "networked_main_window.h"
#include "packet_socket_linkage.h"
#include "temp_dir.h"
#include "test_game_server_process.h"
#include "vorn_mw.h"
#include "vorn_line_edit.h"
#include "vorn_mw_services.h"
#include "vorn_sky_display.h"
#include "vorn_status_bar.h"
#include "vorn_server_socket_remote_connection.h"
#include "vorn_ssl_context.h"
#include "vorn_web_login_token.h"
#include "ansi_display_text.h"
#include "vorn_channel_display.h"
#include "vorn_channel_tab.h"
#include "vorn_channel_window.h"
#include "vorn_popup_manager.h"
#include "vorn_popup_window.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/rawbmp.h>

#include <cstdlib>
#include <string>

namespace {

class GameSession : public networked_main_window {
protected:
  explicit GameSession(const std::vector<std::string>& server_arguments = {})
      : networked_main_window(server_arguments)
  {
  }

  void tick() { window->tick(); }
  // Types a line into the input line and presses Enter, as the user does.
  void type_line(const char* text) { type_line_and_enter(window, text); }

  // Up to the point where the server has the identification line and the
  // login tag has put the window into the playing state.
  void log_in()
  {
    ASSERT_GE(wait_for_server("login _Tavlin"), 0) << server.all_lines();
    networked_main_window::log_in("Tester\\nsecond line");
  }
};

TEST_F(GameSession, LogsInSendsIdentificationAndEntersThePlayingState)
{
  log_in();
  const std::string& line = server.lines()[server.find_line("line _Tavlin ")];
  // "_Tavlin ", the 32-character uuid, a blank and the version.
  EXPECT_EQ(line.size(), std::string("line _Tavlin ").size() + 32 + 1 + std::string("1.098-g64-rc4").size()) << line;
  EXPECT_NE(line.find(" 1.098-g64-rc4"), std::string::npos) << line;
  EXPECT_GE(server.find_line("packet 4352 _Tavlin DFLT"), 0);
  EXPECT_EQ(window->GetTitle(), "Yorvane - Player Tester");
  // The window's game login and the packet link's own login handshake are
  // separate states, both visible here.
  vorn_server_socket_remote_connection* link_socket = window->connection->get_packet_link()->socket;
  ASSERT_NE(link_socket, nullptr);
  EXPECT_EQ(link_socket->manager.login_state, VORN_LOGIN_SUCCEEDED);
  EXPECT_EQ(window->input_window->line_edit->history().current_list(), 2);
  EXPECT_TRUE(display_has("Connecting to server...\n"));
  // The login tag asks for the client status line, sent at the next tick.
  EXPECT_GE(wait_for_server("line tvlstatus "), 0) << server.all_lines();
}

TEST_F(GameSession, ColouredTextReachesTheMainDisplayAndTagsDoNot)
{
  log_in();
  server.command("send \\e[1;31mA red room\\e[0m;shp;10 20 30 40 50 60;ehp;\\nExits: north;;south\\n");
  ASSERT_TRUE(tick_until([this] { return display_has("Exits: north;south\n"); })) << display();
  // The display reads one parameter per sequence: the ';' ends ESC [ 1 and
  // "31m" shows as text; ESC [ 0 m is taken as a colour reset, not shown.
  EXPECT_TRUE(display_has("31mA red room\nExits"));
  EXPECT_FALSE(display_has("\x1b"));
  EXPECT_FALSE(display_has("shp"));
}

TEST_F(GameSession, TypedCommandsReachTheServerAsOnePacketEndingInNewline)
{
  log_in();
  window->process_input_command("look at the fountain", 1, COMMAND_FROM_USER);
  EXPECT_GE(wait_for_server("packet 4352 look at the fountain\\n"), 0) << server.all_lines();
  window->process_input_command("", 1, COMMAND_FROM_USER);
  EXPECT_GE(wait_for_server("packet 4352 \\n"), 0) << server.all_lines();
  // Longer lines are cut to 5998 characters before their line feed.
  window->process_input_command(std::string(7000, 'x').c_str(), 1, COMMAND_FROM_USER);
  const int at = wait_for_server("packet 4352 xxx");
  ASSERT_GE(at, 0);
  EXPECT_EQ(server.lines()[at], "packet 4352 " + std::string(5998, 'x') + "\\n");
}

// A server's uuid holding line feeds or a blank is refused: the next login
// sends the identification line and nothing else, no command in the
// player's name.
TEST_F(GameSession, AServersUuidOfSeveralLinesSendsNoCommandAtTheNextLogin)
{
  log_in();
  const std::string kept = uuid;
  server.command("send ;suuid;ABCD\\nsay hello-from-server-A\\n;euuid;uuid tag handled\\n");
  ASSERT_TRUE(tick_until([this] { return display_has("uuid tag handled"); })) << display();
  EXPECT_EQ(kept, uuid);
  // A blank, though a byte a typed line may hold, would make the uuid two
  // words of the identification line.
  server.command("send ;suuid;ABCD EFGH;euuid;blank uuid handled\\n");
  ASSERT_TRUE(tick_until([this] { return display_has("blank uuid handled"); })) << display();
  EXPECT_EQ(kept, uuid);
  server.command("close");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; }));

  const int second = static_cast<int>(server.lines().size());
  type_line("connect");
  const int identified = wait_for_server("line _Tavlin ", second);
  ASSERT_GE(identified, 0) << server.all_lines();
  window->process_input_command("look", 1, COMMAND_FROM_USER);
  const int looked = wait_for_server("line look", identified);
  ASSERT_GE(looked, 0) << server.all_lines();
  std::vector<std::string> received;
  for (int i = second; i <= looked; ++i)
    if (server.lines()[i].rfind("line ", 0) == 0)
      received.push_back(server.lines()[i]);
  const std::vector<std::string> expected = {"line _Tavlin " + kept + " 1.098-g64-rc4", "line look"};
  EXPECT_EQ(expected, received) << server.all_lines();
}

TEST_F(GameSession, ControlCommandsRunOnlyForTheUser)
{
  log_in();
  // A line whose text the server chose goes to the game as it is.
  window->process_input_command("//disconnect", 0, COMMAND_FROM_SERVER);
  EXPECT_GE(wait_for_server("packet 4352 //disconnect\\n"), 0) << server.all_lines();
  EXPECT_TRUE(window->is_connected());
  window->process_input_command("//disconnect", 1, COMMAND_FROM_USER);
  EXPECT_FALSE(window->game_connection()->has_packet_link());
  EXPECT_EQ(window->login_state, LOGIN_STATE_LOGGED_OUT);
  EXPECT_TRUE(display_has("Connection to server closed."));
  EXPECT_GE(wait_for_server("closed"), 0) << server.all_lines();
}

TEST_F(GameSession, TelnetEchoHidesAndShowsTheInput)
{
  log_in();
  DConfig::SetLocalEcho(1);
  type_line("say hello");
  EXPECT_GE(wait_for_server("packet 4352 say hello\\n"), 0) << server.all_lines();
  EXPECT_TRUE(display_has("say hello"));
  server.command("send Password: \\xff\\xfe\\x01");
  ASSERT_TRUE(tick_until([this] { return window->input_window->line_edit->hidden == 1; }));
  type_line("secret-word");
  EXPECT_GE(wait_for_server("packet 4352 secret-word\\n"), 0) << server.all_lines();
  EXPECT_FALSE(display_has("secret-word"));
  server.command("send \\xff\\xfd\\x01Welcome back.\\n");
  ASSERT_TRUE(tick_until([this] { return display_has("Welcome back.\n"); }));
  EXPECT_EQ(window->input_window->line_edit->hidden, 0);
}

TEST_F(GameSession, ServerCloseReturnsToTheLoggedOutState)
{
  log_in();
  server.command("send ;sdivert;nosuchpopup;edivert;;schdiv;tells;echdiv;\\xff\\xfe\\x01");
  ASSERT_TRUE(tick_until([this] { return window->input_window->line_edit->hidden == 1 && window->diverted_to_channel == 1; }));
  server.command("close");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; }));
  EXPECT_TRUE(display_has("\n\nConnection to server closed.\n\n\nTo log in again, type 'connect' or use the File / "
                          "Connect menu option.\n\n"))
      << display();
  EXPECT_EQ(window->GetTitle(), "Yorvane");
  EXPECT_EQ(window->input_window->line_edit->history().current_list(), 0);
  EXPECT_FALSE(window->game_connection()->has_packet_link());
  // Nothing of the session's routing survives the close.
  EXPECT_EQ(window->current_output, static_cast<vorn_ansi_display*>(window->main_display));
  EXPECT_EQ(window->diverted_to_channel, 0);
  EXPECT_EQ(window->input_window->line_edit->hidden, 0);
}

TEST_F(GameSession, UserDisconnectWhileLoggingInReallyDisconnects)
{
  ASSERT_TRUE(tick_until([this] { return window->game_connection()->has_packet_link(); }));
  window->close_connection("Disconnecting.");
  EXPECT_FALSE(window->game_connection()->has_packet_link());
  EXPECT_TRUE(display_has("Connection to server closed."));
  EXPECT_FALSE(window->is_connected());
  // The server never sees a playing client: the connection is gone.
  for (int i = 0; i < 50; ++i)
    tick();
  EXPECT_EQ(server.find_line("line _Tavlin"), -1) << server.all_lines();
}

TEST_F(GameSession, UnknownPacketsAndTransactionsLeaveTheLinkUp)
{
  log_in();
  server.command("packet 0x1102 nothing we know");
  server.command("transaction 7 a question");
  EXPECT_GE(wait_for_server("transaction 7 refused"), 0) << server.all_lines();
  EXPECT_TRUE(window->is_connected());
  server.command("send still here\\n");
  EXPECT_TRUE(tick_until([this] { return display_has("still here\n"); }));
}

TEST_F(GameSession, WebLoginTokenIsKeptUntilTheConnectionCloses)
{
  log_in();
  server.command("packet 0x1101 Tester\\npublic-part\\nprivate-part\\n");
  ASSERT_TRUE(tick_until([] { return std::string(vorn_client_get_web_login_name()) == "Tester"; }));
  server.command("close");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; }));
  EXPECT_STREQ(vorn_client_get_web_login_name(), "");
}

TEST_F(GameSession, MalformedWebLoginTokenClosesTheConnection)
{
  log_in();
  server.command("packet 0x1101 name\\npublic");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; }));
  EXPECT_FALSE(window->is_connected());
  EXPECT_GE(wait_for_server("closed"), 0);
}

TEST_F(GameSession, SecondConnectWhileLinkedShowsTheLookUpFailure)
{
  log_in();
  window->start_connect(0);
  EXPECT_TRUE(display_has("Unable to look up address for game server."));
  // The first link is left as it was.
  EXPECT_TRUE(window->game_connection()->has_packet_link());
}

// The status bar follows the server: sky and time, icons, the ping's round
// trip, the padlock while the display is scrolled back, and nothing of it
// after the connection closes.
TEST_F(GameSession, ServerTagsAndPingsFillTheStatusBar)
{
  DConfig::SetStatusBar(1);
  log_in();
  vorn_status_bar& bar = *window->status_bar;
  EXPECT_TRUE(bar.IsShown());
  server.command("send ;sskystate;110 2 800 1:20 pm;eskystate;;sicons;10001;eicons;");
  ASSERT_TRUE(tick_until([&] { return std::string(bar.time_text()) == "1:20 pm"; })) << display();
  EXPECT_TRUE(bar.icon_lit(0));
  EXPECT_FALSE(bar.icon_lit(1));
  EXPECT_TRUE(bar.icon_lit(4));
  EXPECT_EQ(800, bar.sky_display().minute);
  EXPECT_EQ(1, bar.sky_display().can_see_sky);

  window->ping();
  ASSERT_GE(wait_for_server("packet 4352 tvping\\n"), 0) << server.all_lines();
  server.command("send ;sevent;tvpong;eevent;");
  ASSERT_TRUE(tick_until([&] { return bar.pings().count() == 1; })) << server.all_lines();
  EXPECT_LT(bar.pings().mean(), 60000);

  const int width = bar.GetClientSize().GetWidth();
  auto padlock_pixels = [&] {
    vorn_bitmap drawn(width, 21);
    bar.repaint_internal(drawn);
    wxAlphaPixelData data(drawn);
    int n = 0;
    wxAlphaPixelData::Iterator p(data);
    for (int y = 2; y < 19; ++y) {
      p.MoveTo(data, bar.positions().lock_left, y);
      for (int x = bar.positions().lock_left; x < width - 2; ++x, ++p)
        n += p.Red() > 60 && p.Red() == p.Green() && p.Green() == p.Blue() && p.Red() < 200;
    }
    return n;
  };
  EXPECT_EQ(0, padlock_pixels());
  // Enough text to scroll back through.
  std::string many_lines = "send ";
  for (int i = 0; i < 120; ++i)
    many_lines += "room line " + std::to_string(i) + "\\n";
  server.command(many_lines);
  ASSERT_TRUE(tick_until([this] { return display_has("room line 119\n"); }));
  window->display_page_up();
  ASSERT_FALSE(window->display_is_following());
  EXPECT_GT(padlock_pixels(), 40);
  window->display_unlock();
  EXPECT_EQ(0, padlock_pixels());

  server.command("close");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; })) << display();
  EXPECT_FALSE(bar.IsShown());
  EXPECT_STREQ("", bar.time_text());
  EXPECT_EQ(0, bar.pings().count());
}

TEST(GameSessionRefusal, WrongLoginPasswordIsReportedAsABrokenServer)
{
  temp_dir config_dir;
  test_game_server_process server({"--password", "another-word"});
  ASSERT_TRUE(server.started());
  setenv("TAVLIN_SERVER", ("localhost:" + std::to_string(server.port)).c_str(), 1);
  setenv("TAVLIN_CA_FILE", server.ca_file.c_str(), 1);
  begin_test_configuration(config_dir.path());
  vorn_mw* window = new vorn_mw();
  EXPECT_TRUE(tick_until(*window, [&] {
    return ansi_display_text(*window->main_display).find("Sorry, remote server appears to be broken.\n"
                                                         "Please try again later.\n") != std::string::npos;
  }))
      << ansi_display_text(*window->main_display);
  EXPECT_TRUE(tick_until(*window, [&] { return !window->game_connection()->has_packet_link(); }));
  EXPECT_NE(ansi_display_text(*window->main_display).find("\n\nConnection to server closed.\n\n\nTo log in again"),
            std::string::npos)
      << ansi_display_text(*window->main_display);
  EXPECT_EQ(window->login_state, LOGIN_STATE_LOGGED_OUT);
  EXPECT_EQ(server.find_line("login _Tavlin"), -1);
  window->Destroy();
  wxTheApp->ProcessIdle();
  end_test_configuration();
  unsetenv("TAVLIN_SERVER");
  unsetenv("TAVLIN_CA_FILE");
}

// A popup window the server defines: opening it tells the game and sends its
// command as the server's (a "//" in it goes to the game and runs nothing
// here), closing it tells the game too; the window goes with the connection.
TEST_F(GameSession, PopupWindowsTellTheGameWhenOpenedAndClosed)
{
  log_in();
  server.command("send ;swindow_create;who\\nWho is on\\n40 10\\n//disconnect\\n;ewindow_create;");
  ASSERT_TRUE(tick_until([this] { return window->popup_manager->find_window("who") != nullptr; }));
  window->toggle_popup(1);
  const int open = wait_for_server("packet 4352 tvlwindow open who\\n");
  EXPECT_GE(open, 0) << server.all_lines();
  EXPECT_GE(wait_for_server("packet 4352 //disconnect\\n", open), 0) << server.all_lines();
  EXPECT_TRUE(window->is_connected());
  EXPECT_TRUE(window->popup_manager->find_window("who")->IsShown());

  server.command("send ;sdivert;who;edivert;The list\\n;tundivert;");
  ASSERT_TRUE(tick_until([this] {
    return ansi_display_text(*window->popup_manager->find_display("who")).find("The list\n") != std::string::npos;
  }));
  EXPECT_FALSE(display_has("The list"));

  window->toggle_popup(1);
  EXPECT_GE(wait_for_server("packet 4352 tvlwindow close who\\n"), 0) << server.all_lines();
  server.command("close");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; }));
  EXPECT_EQ(window->popup_manager->find_window("who"), nullptr);
}

// A server's "window_create" with an empty name line, then more tags: the
// nameless window is refused (it would be a menu item without a label, which
// the toolkit answers with a modal assertion dialog), and the tags after it
// work as ever.
TEST_F(GameSession, ANamelessPopupIsRefusedAndTheTagsAfterItWork)
{
  log_in();
  server.command("send ;swindow_create;\\nNobody\\n40 10\\n\\n;ewindow_create;"
                 ";swindow_create;who\\nWho\\n40 10\\n\\n;ewindow_create;"
                 ";sdivert;who;edivert;After the nameless one\\n;tundivert;Main text goes on\\n");
  ASSERT_TRUE(tick_until([this] { return display_has("Main text goes on"); }));
  ASSERT_NE(window->popup_manager->find_display("who"), nullptr);
  EXPECT_NE(ansi_display_text(*window->popup_manager->find_display("who")).find("After the nameless one\n"),
            std::string::npos);
  EXPECT_EQ(window->popup_manager->normal_buttons().size(), 1u);
  EXPECT_EQ(window->popup_menu_base(), 1);
  EXPECT_EQ(window->login_state, LOGIN_STATE_PLAYING);
}

// Channel text: into its tab and "(all)", and on the main display only while
// duplicating is on.
TEST_F(GameSession, ChannelTextReachesItsTab)
{
  log_in();
  DConfig::SetChannelWindowEnable(1);
  DConfig::SetChannelWindowDupe(0);
  server.command("send ;schdiv;gossip;echdiv;Hello all\\n;tchudiv;In the room\\n");
  ASSERT_TRUE(tick_until([this] { return display_has("In the room\n"); }));
  channel_entry* gossip = window->channel_window->find_channel("gossip");
  ASSERT_NE(gossip, nullptr);
  EXPECT_NE(ansi_display_text(*gossip->display).find("Hello all\n"), std::string::npos);
  EXPECT_FALSE(display_has("Hello all"));
  EXPECT_TRUE(gossip->tab->IsShown());
}

}  // namespace

// A client that does not trust the server's CA never logs in, and says on
// screen, after the usual failure text, that the certificate was the reason;
// a trust file that cannot be loaded is named too.
TEST(GameSessionTrust, UntrustedServerCertificateIsRefusedAndToldOnScreen)
{
  struct {
    const char* ca_file;  // null: none set
    bool file_named;
  } cases[] = {
      {nullptr, false},
      {"/nonexistent/tavlin-test-ca.pem", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ca_file ? c.ca_file : "no CA file");
    temp_dir config_dir;
    test_game_server_process server;
    ASSERT_TRUE(server.started());
    setenv("TAVLIN_SERVER", ("localhost:" + std::to_string(server.port)).c_str(), 1);
    if (c.ca_file)
      setenv("TAVLIN_CA_FILE", c.ca_file, 1);
    else
      unsetenv("TAVLIN_CA_FILE");
    begin_test_configuration(config_dir.path());
    vorn_mw* window = new vorn_mw();
    EXPECT_TRUE(tick_until(*window, [&] { return !window->game_connection()->has_packet_link(); }));
    const std::string text = ansi_display_text(*window->main_display);
    EXPECT_EQ(server.find_line("login _Tavlin"), -1);
    const size_t failure = text.find("Unable to connect to remote server.\nPlease check your network connection.\n");
    ASSERT_NE(failure, std::string::npos) << text;
    // Below the failure: what the certificate check said, in OpenSSL's words.
    const size_t why = text.find("The server's certificate could not be verified: ", failure);
    EXPECT_NE(why, std::string::npos) << text;
    EXPECT_NE(text.find("certificate", why + 47), std::string::npos) << text;
    const std::string named = std::string("The trusted certificates file '") + (c.ca_file ? c.ca_file : "") +
                              "' could not be loaded.\n";
    EXPECT_EQ(c.file_named, text.find(named, failure) != std::string::npos) << text;
    EXPECT_NE(text.find("\n\nConnection to server closed.\n\n\nTo log in again"), std::string::npos) << text;
    window->Destroy();
    wxTheApp->ProcessIdle();
    end_test_configuration();
    unsetenv("TAVLIN_SERVER");
    unsetenv("TAVLIN_CA_FILE");
  }
}

// The demo game (tools/demo_game_script.txt) answers at every login: after
// "//disconnect" and "connect", typed, the second connection plays again
// instead of waiting at "Connecting to server..." for text that never comes.
class DemoGameSession : public GameSession {
protected:
  DemoGameSession() : GameSession({"--script", TAVLIN_SOURCE_DIR "/tools/demo_game_script.txt"}) {}
  int count(const std::string& text) { return occurrences(display(), text); }
};

TEST_F(DemoGameSession, ConnectAfterDisconnectPlaysAgain)
{
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_PLAYING && count("The Village Square") == 1; }))
      << display();
  type_line("//disconnect");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_LOGGED_OUT; }));
  type_line("connect");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_PLAYING && count("The Village Square") == 2; }))
      << display();
  type_line("north");
  EXPECT_TRUE(tick_until([this] { return count("The Old Mill") == 1; })) << display();
}

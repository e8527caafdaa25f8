/*
 * SetUp checks that the server started, begins the session, runs the test's configure hook and
 * only then makes the window. The waiting helpers each tick that window while they wait. TearDown
 * ends the session, which closes and destroys any window still left.
 */
#include "networked_main_window.h"

#include "ansi_display_text.h"
#include "main_window_session.h"
#include "vorn_mw.h"

networked_main_window::networked_main_window(const std::vector<std::string>& server_arguments)
    : server(server_arguments)
{
}

void networked_main_window::SetUp()
{
  ASSERT_TRUE(server.started());
  begin_main_window_session(config_dir.path(), server.port, server.ca_file);
  configure();
  // configure() has to run first, because making the window starts its first connect with whatever
  // settings are in place.
  window = new vorn_mw();
}

void networked_main_window::TearDown() { end_main_window_session(); }

bool networked_main_window::tick_until(const std::function<bool()>& condition)
{
  return ::tick_until(*window, condition);
}

int networked_main_window::wait_for_server(const std::string& text, int from)
{
  return server.wait_for_line(text, [this] { window->tick(); }, from);
}

std::string networked_main_window::display() { return ansi_display_text(*window->main_display); }

bool networked_main_window::display_has(const std::string& text) { return display().find(text) != std::string::npos; }

void networked_main_window::log_in(const std::string& login_text)
{
  ASSERT_GE(wait_for_server("line _Tavlin DFLT"), 0) << server.all_lines();
  server.command("send ;slogin;" + login_text + ";elogin;");
  ASSERT_TRUE(tick_until([this] { return window->login_state == LOGIN_STATE_PLAYING; }));
}

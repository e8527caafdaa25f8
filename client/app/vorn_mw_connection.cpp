// The main window's side of the game connection: starting and closing it,
// the status numbers, the identification line and the logged-out state.
#include "vorn_mw.h"
#include "vorn_status_bar.h"

#include "client_connection.h"
#include "config_system_settings.h"
#include "game_connection_calls.h"
#include "main_window_parser_sink.h"
#include "vorn_automap.h"
#include "server_settings.h"
#include "vorn_group_display.h"
#include "vorn_status_display.h"
#include "vorn_direction_buttons.h"
#include "vorn_fkey_manager.h"
#include "vorn_hint_buttons.h"
#include "vorn_debug_log.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_main_display.h"
#include "menu_texts.h"
#include "vorn_password_hash.h"
#include "vorn_popup_manager.h"
#include "vorn_server_socket_writeable.h"
#include "vorn_ssl_context.h"

#include <cstring>
#include <string>

namespace {

void forward_status(client_connection* link, int status)
{
  if (main_window)
    main_window->socket_update_start_connection_status(link, status);
}

// The link has closed already, so the window only shows the logged-out
// state (there is nothing left to close).
void forward_closed(client_connection*, const char* reason)
{
  if (main_window)
    main_window->handle_connection_closed(reason);
}

// One connection object for the whole run, whichever window uses it.
client_connection* shared_connection()
{
  static client_connection* connection = nullptr;
  if (!connection) {
    connection = new client_connection(&the_main_window_parser_sink());
    connection_events().status = forward_status;
    connection_events().closed = forward_closed;
  }
  return connection;
}

// The configured file of extra trusted certificates (a private CA, or the
// server's own certificate) is loaded into the TLS context before a connect
// whenever it differs from the one loaded: the configuration is read after
// the TLS set-up at start, and the setting may change while running.
// A file that failed to load is remembered, so that the failure of the
// connect that follows can name it on screen.
std::string unloadable_trust_file;

void apply_trust_file(const server_settings& settings)
{
  const char* loaded = vorn_ssl_get_peer_trust_file();
  if (vorn_ssl_context() && settings.ca_file == (loaded ? loaded : ""))
    return;
  vorn_ssl_set_peer_trust_file(settings.ca_file.c_str());
  if (init_ssl() && vorn_ssl_peer_trust_file_loaded()) {
    unloadable_trust_file.clear();
    return;
  }
  if (!vorn_ssl_peer_trust_file_loaded())
    unloadable_trust_file = settings.ca_file;
  if (vorn_debug_level > 0)
    vorn_client_debug_printf("Error in vorn_mw::start_connect(), unable to load the trusted certificates.\n");
}

// Certificate checking is the client's own addition, so a connect it fails
// says why on screen: otherwise an untrusted server looks like a closed port.
void explain_connect_failure(vorn_mw& window, client_connection* link)
{
  if (!unloadable_trust_file.empty()) {
    const std::string line = "The trusted certificates file '" + unloadable_trust_file + "' could not be loaded.\n";
    window.print(line.c_str());
  }
  const char* detail = link ? vorn_certificate_failure_detail(link->last_failure_reason()) : nullptr;
  if (detail) {
    const std::string line = std::string("The server's certificate could not be verified: ") + detail + ".\n";
    window.print(line.c_str());
  }
}

// A malformed TAVLIN_SERVER stops every connect with its message: connecting
// to the default server instead would hide the user's mistake. The window
// then shows the logged-out state, as after any other failed start, so the
// Connect and Quit buttons are there.
bool refuse_malformed_server(vorn_mw& window, const server_settings& settings)
{
  if (settings.game_server_refusal.empty())
    return false;
  window.handle_connection_closed(settings.game_server_refusal.c_str());
  return true;
}

// Both links start alike: the attempt is announced on the display, the
// server comes from the settings (a malformed one refuses the connect) and
// the trusted certificates are loaded. False when the connect is refused;
// otherwise *port is the port to use: a port below 1 takes the configured
// one, or the default.
bool prepare_connect(vorn_mw& window, server_settings* settings, int* port)
{
  window.hint_buttons->blank_all();
  window.begin_local_output();
  window.print("\n");
  window.print("Connecting to server...\n");
  *settings = effective_server_settings();
  if (refuse_malformed_server(window, *settings))
    return false;
  if (*port < 1)
    *port = settings->game_server.port > 0 ? settings->game_server.port : CLIENT_DEFAULT_GAME_PORT;
  apply_trust_file(*settings);
  return true;
}

// Counts the logged-out states shown, so that a start whose failure has
// already closed the link (and shown the state) does not show it twice.
int closes_shown = 0;

}  // namespace

bool game_connection_is_connected() { return main_window && main_window->is_connected(); }

void game_connection_send_command(const char* line)
{
  if (main_window)
    main_window->game_connection()->send_command(line);
}

void game_connection_start()
{
  if (main_window)
    main_window->start_connect(0);
}

client_connection* vorn_mw::game_connection()
{
  if (!connection)
    connection = shared_connection();
  return connection;
}

void vorn_mw::start_connect(int port)
{
  server_settings settings;
  if (!prepare_connect(*this, &settings, &port))
    return;
  client_connection* link = game_connection();
  link->set_packet_password(settings.packet_password.c_str());
  const int closes_before = closes_shown;
  if (!link->start_packet_connect(settings.game_server.host.c_str(), port) && closes_shown == closes_before)
    report_failed_start();
}

void vorn_mw::start_ssl_connect(int port)
{
  server_settings settings;
  if (!prepare_connect(*this, &settings, &port))
    return;
  const int closes_before = closes_shown;
  if (!game_connection()->start_ssl_connect(settings.game_server.host.c_str(), port) && closes_shown == closes_before)
    report_failed_start();
}

// A start refused because a link already exists leaves that link and the
// window's state alone (closing it would end the session the user is in);
// any other failed start shows the logged-out state.
void vorn_mw::report_failed_start()
{
  static const char* const reason = "Unable to look up address for game server.";
  client_connection* link = game_connection();
  if (link->has_packet_link() || link->has_ssl_socket()) {
    print(reason);
    print("\n");
  } else {
    handle_connection_closed(reason);
  }
  main_display->refresh_all();
}

// A link still connecting or logging in is closed too: "//disconnect" then
// really disconnects instead of leaving the login to complete behind the
// logged-out window.
void vorn_mw::close_connection(const char* reason)
{
  client_connection* link = game_connection();
  if (link->is_connected() || link->has_packet_link() || link->has_ssl_socket())
    link->close_connection(reason);
  else
    handle_connection_closed(reason);
}

bool vorn_mw::is_connected() { return game_connection()->is_connected(); }

void vorn_mw::write_raw_data(const char* bytes, int length) { game_connection()->write_raw_data(bytes, length); }

// 0 not connected, 1 connected, 2 playing.
void vorn_mw::select_input_history(int list) { input_window->line_edit->select_history_list(list); }

void vorn_mw::socket_update_start_connection_status(client_connection* link, int status)
{
  if (vorn_debug_level > 1) {
    static const char* const names[] = {"connect status failed\n", "connect status success\n",
                                        "connect status auth failed\n", "connect status auth success\n"};
    vorn_client_debug_printf("vorn_mw::socket_update_start_connection_status() got status %d.\n", status);
    if (status >= 1 && status <= 4)
      vorn_client_debug_printf("%s", names[status - 1]);
  }
  switch (status) {
  case 1:
    print("Unable to connect to remote server.\n");
    print("Please check your network connection.\n");
    explain_connect_failure(*this, link);
    break;
  case 3:
    print("Sorry, remote server appears to be broken.\n");
    print("Please try again later.\n");
    break;
  case 4: {
    if (link && link->has_packet_link()) {
      vorn_fixed_string line("_Tavlin ");
      line.append(uuid);
      line.append(" ");
      line.append(client_version);
      send_command(line.text);
    }
    main_display->refresh_all();
    select_input_history(1);
    break;
  }
  default:
    break;
  }
}

void vorn_mw::handle_connection_closed(const char* reason)
{
  ++closes_shown;
  select_input_history(0);
  login_state = LOGIN_STATE_LOGGED_OUT;
  SetTitle("Yorvane");
  show_automap();
  automap->reset();
  fkey_manager->set_active_all(0);
  status_display->reset();
  group_display->clear();
  status_bar->reset();

  main_display->set_ansi_attributes(0, 0x37);
  print("\n");
  print("\n");
  print(reason ? reason : "(null)");
  print("\n");
  print("\n");
  print("To log in again, type '");
  main_display->set_ansi_attributes(1, 0x33);
  print("connect");
  main_display->set_ansi_attributes(0, 0x37);
  print("' or use the ");
  main_display->set_ansi_attributes(1, 0x33);
  print("File / Connect");
  main_display->set_ansi_attributes(0, 0x37);
  print(" menu option.\n");
  print("\n");
  main_display->refresh_all();

  // Nothing of the closed session's routing outlives it: server text goes
  // to the main display again and the input line is shown. The popup
  // windows go (their places saved) before any display of theirs could
  // take text again.
  current_output = main_display;
  diverted_to_channel = 0;
  popup_manager->clear();
  input_echo_on();
  direction_buttons->disable_all();
  hint_buttons->blank_all();
  hint_buttons->set_defaults();
  do_layout();
  Refresh(true);
}

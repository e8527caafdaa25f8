/*
 * Builds the default table, tying each entry to the real framework loop, embedded-window
 * animation, browser launch, game connection, audio and process exit calls, and hands out one
 * process-wide table whose entries may be overwritten and later restored.
 */
#include "vorn_mw_services.h"

#include "game_connection_calls.h"
#include "vorn_audio_output.h"
#include "vorn_browser_launch.h"
#include "vorn_embedded_window.h"
#include "vorn_server_main.h"
#include "vorn_server_socket.h"

#include <cstdlib>

namespace {

vorn_mw_services default_services()
{
  vorn_mw_services s;
  s.framework_iteration = vorn_server_main_loop_once;
  s.more_input_waiting = [] {
    return vorn_server_socket::read_pass_filled_a_bound() != 0 || vorn_server_socket::input_pass_left_input() != 0;
  };
  s.iteration_worked = [] { return vorn_server_main_last_iteration_worked() != 0; };
  s.framework_shutdown = vorn_server_main_shutdown;
  s.animate_all = vorn_embedded_window::animate_all;
  s.launch_browser = vorn_http_fork;
  s.exit_process = [](int status) { std::exit(status); };
  s.is_connected = game_connection_is_connected;
  s.send_command = game_connection_send_command;
  s.start_connect = game_connection_start;
  s.start_audio = [] { return ::start_audio() == 1; };
  s.release_audio = ::release_audio;
  s.stop_audio = ::stop_audio;
  return s;
}

}  // namespace

vorn_mw_services& mw_services()
{
  // Allocated on the first call and never deleted, so the reference stays valid during static
  // destruction; replaced entries last until reset_mw_services.
  static vorn_mw_services* services = new vorn_mw_services(default_services());
  return *services;
}

// Assigns defaults over the same object, so references already taken keep working.
void reset_mw_services() { mw_services() = default_services(); }

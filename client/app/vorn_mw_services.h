#pragma once
// The calls the main window makes out of the client core: the framework's
// loop iteration and shutdown, the animation step, the browser, the game
// connection, audio and the process exit. Each defaults to the real call;
// tests replace single entries to watch the window's tick without timers,
// sockets or a real exit.
// GUI thread only.

#include <functional>

struct vorn_mw_services {
  std::function<void()> framework_iteration;          // vorn_server_main_loop_once
  std::function<bool()> more_input_waiting;           // the latest iteration left input waiting
  std::function<bool()> iteration_worked;             // the latest iteration did more than look
  std::function<int()> framework_shutdown;            // vorn_server_main_shutdown
  std::function<void(int)> animate_all;               // vorn_embedded_window::animate_all
  std::function<int(const char*)> launch_browser;     // vorn_http_fork
  std::function<void(int)> exit_process;              // exit
  std::function<bool()> is_connected;                 // the game connection
  std::function<void(const char*)> send_command;      // the game connection
  std::function<void()> start_connect;                // the first connection
  std::function<bool()> start_audio;                  // audio output
  std::function<void()> release_audio;
  std::function<void()> stop_audio;
};

// The services the main window uses; reset_mw_services() restores defaults.
vorn_mw_services& mw_services();
void reset_mw_services();

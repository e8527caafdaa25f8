#pragma once
// The command processor every command line passes through: the local echo,
// the client's own control commands (lines starting with "//", and while
// disconnected the connect, direct-TLS and quit words) and the hand-over of
// every other line to the game connection.
// GUI thread only; keeps no state of its own.

#include "command_origin.h"

// What the command processor needs from the main window. vorn_mw provides
// the real one; tests record the calls.
class control_command_window {
public:
  virtual ~control_command_window() = default;

  // Main display output.
  virtual void reset_colors() = 0;
  virtual void set_ansi_attributes(int a, int b) = 0;
  virtual void print(const char* text) = 0;
  virtual void refresh_display() = 0;
  virtual void clear_display() = 0;
  virtual void display_stress_test() = 0;

  // State.
  virtual void note_input_time() = 0;
  virtual bool input_shown() = 0;
  virtual int login_state() = 0;
  virtual bool local_echo() = 0;
  virtual bool cmd_separator() = 0;
  virtual bool is_connected() = 0;

  // Actions.
  virtual void send_command(const char* line) = 0;
  virtual void show_keyboard_shortcuts() = 0;
  virtual void show_about() = 0;
  virtual void send_break() = 0;
  virtual void show_command_history() = 0;
  virtual void system_shutdown() = 0;
  virtual void close_connection(const char* reason) = 0;
  virtual void clear_channels() = 0;
  virtual void ping_now() = 0;
  virtual void process_tagged_data(const char* tag, const char* data) = 0;
  virtual void start_connect(int port) = 0;
  virtual void start_ssl_connect(int port) = 0;
};

// Runs one command line (8-bit text without line end). echo 1 allows the
// local echo.
void process_input_command(control_command_window& window, const char* line, int echo,
                           command_origin origin);

// The help screen of "//commands".
void show_control_commands(control_command_window& window);
// The debug level and the debug log's name, or that logging failed.
void show_debug_status(control_command_window& window);
// "//debuglevel" with its rest (null when there is none).
void debuglevel_cmd(control_command_window& window, const char* text);
// "//debugfilename" with its rest (null when there is none).
void debugfilename_cmd(control_command_window& window, const char* text);

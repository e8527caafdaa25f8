// The main window's command processor: every command line the client sends
// passes through vorn_mw::process_input_command, which hands it to the
// control commands with the main window as their target.
#include "vorn_mw.h"

#include <wx/event.h>

#include "control_commands.h"
#include "dconfig.h"
#include "main_window_connection_requests.h"
#include "vorn_clock.h"
#include "vorn_input_window.h"
#include "vorn_channel_window.h"
#include "vorn_main_display.h"
#include "vorn_mw_services.h"

namespace {

// The main window as the control commands see it, made for one command and
// holding only a reference to the window. GUI thread only.
class main_window_command_target : public control_command_window {
public:
  // process_input_command builds this target on the stack for one command, so the window reference
  // it keeps never outlives that call.
  explicit main_window_command_target(vorn_mw& w) : w_(w) {}

  void reset_colors() override { w_.main_display->reset_colors(); }
  void set_ansi_attributes(int a, int b) override { w_.main_display->set_ansi_attributes(a, b); }
  void print(const char* text) override { w_.print(text); }
  void refresh_display() override { w_.main_display->refresh_all(); }
  void clear_display() override { w_.main_display->clear(); }
  void display_stress_test() override { w_.main_display->stress_test(); }

  // The input time is kept in whole seconds, truncated to int.
  void note_input_time() override { w_.last_input_time = static_cast<int>(vorn_gettimeofday_seconds()); }
  bool input_shown() override { return w_.input_window->line_edit->is_input_shown(); }
  // Reads the window's own field afresh on each call, so a command that changes the login state
  // sees the new value on its next query.
  int login_state() override { return w_.login_state; }
  bool local_echo() override { return DConfig::GetLocalEcho() != 0; }
  bool cmd_separator() override { return DConfig::GetCmdSeparator() != 0; }
  // The connection state comes from the services, not from the window's game_connection.
  bool is_connected() override { return mw_services().is_connected(); }

  void send_command(const char* line) override { w_.send_command(line); }
  // The help handlers ignore their event argument, so a default-made wxCommandEvent is enough.
  void show_keyboard_shortcuts() override
  {
    wxCommandEvent event;
    w_.menu_help_keyboard_shortcuts(event);
  }
  void show_about() override
  {
    wxCommandEvent event;
    w_.menu_help_about(event);
  }
  void send_break() override { w_.send_break(); }
  void show_command_history() override { w_.show_command_history(); }
  void system_shutdown() override { w_.system_shutdown_handler(); }
  // Closing, tag handling and both connects go through the main_window_* request functions rather
  // than straight to w_.
  void close_connection(const char* reason) override { main_window_close_connection(reason); }
  void clear_channels() override { w_.channel_window->clear_channels(); }
  void ping_now() override { w_.ping(); }
  void process_tagged_data(const char* tag, const char* data) override { main_window_process_tag(tag, data); }
  void start_connect(int port) override { main_window_start_connect(port); }
  void start_ssl_connect(int port) override { main_window_start_ssl_connect(port); }

private:
  vorn_mw& w_;
};

}  // namespace

// The leading :: picks the free function from the control commands; unqualified, the name would
// find this member first.
void vorn_mw::process_input_command(const char* line, int echo, command_origin origin)
{
  main_window_command_target target(*this);
  ::process_input_command(target, line, echo, origin);
}

// Always returns 0; the paste itself is left to the input line.
int vorn_mw::paste_clipboard()
{
  input_window->line_edit->manual_clipboard_paste();
  return 0;
}

void vorn_mw::show_command_history() { input_window->line_edit->print_history(); }

// Echo on and off only show or hide the input line.
void vorn_mw::input_echo_on() { input_window->line_edit->show_input(); }

void vorn_mw::input_echo_off() { input_window->line_edit->hide_input(); }

/*
 * Wraps the input fixture in the client's quit-signal handling. SetUp saves the three signals'
 * actions, resets each to default and installs the client's handler, and only then builds the
 * window. TearDown undoes this in reverse: the window goes first, then the handler, then the saved
 * actions come back.
 */
#include "quit_signal_fixture.h"

#include "quit_signals.h"
#include "vorn_mw_services.h"

#include <wx/window.h>

#include <filesystem>

namespace {

// Same order and count as saved_actions_, which both loops index by position.
const int quit_signal_numbers[3] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void quit_signal_test::SetUp()
{
  // At their default first, however the test program was started: the
  // client leaves one it was started ignoring alone.
  for (int i = 0; i < 3; ++i) {
    sigaction(quit_signal_numbers[i], nullptr, &saved_actions_[i]);
    signal(quit_signal_numbers[i], SIG_DFL);
  }
  forget_quit_signals();
  take_quit_signals();
  mw_input_test::SetUp();
}

void quit_signal_test::TearDown()
{
  mw_input_test::TearDown();
  forget_quit_signals();
  for (int i = 0; i < 3; ++i)
    sigaction(quit_signal_numbers[i], &saved_actions_[i], nullptr);
}

void quit_signal_test::configure_services() { mw_services().start_connect = [] {}; }

void quit_signal_test::ticks(int n)
{
  for (int i = 0; i < n; ++i)
    window->tick();
}

bool quit_signal_test::settings_saved() const { return std::filesystem::exists(config_dir.file("yorvane.cfg")); }

bool destroy_requested(wxWindow* w) { return wxPendingDelete.Member(w); }

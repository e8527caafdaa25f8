// Process entry: hands the arguments to the toolkit, which makes the
// application object through the factory registered here and runs its loop.
#include "quit_signals.h"
#include "saved_game_server.h"
#include "toolkit_assert_log.h"
#include "vorn_app.h"

#include <wx/init.h>

#include <cstring>

namespace {

wxAppInitializer application_factory(create_application);

}  // namespace

int main(int argc, char** argv)
{
  // A question for scripts, answered without the toolkit or a display.
  if (argc >= 2 && std::strcmp(argv[1], saved_game_server_option) == 0)
    return print_saved_game_server(argc, argv);
  // Before anything is read or written: from here on a stop quits as Quit
  // does once the window is there to quit, and never ends the start-up half
  // done.
  hold_quit_signals();
  // Before the toolkit starts: its start-up may assert too.
  install_toolkit_assert_log();
  const int status = wxEntry(argc, argv);
  // The loop ends with 0 when the window has gone; a quit that a signal
  // started says so in the status.
  return status != 0 ? status : quit_signal_exit_status();
}

// The client's start-up as the tavlin program runs it (the toolkit's entry
// and the application object's OnInit), and one step more: what the main
// display shows once the window is up is written to the file that
// TAVLIN_PROBE_DISPLAY_FILE names (an absolute path: the start-up changes
// the working directory), and the program ends at once. For the start-up
// tests that read what a user sees when the window opens.
#include "ansi_display_text.h"
#include "toolkit_assert_log.h"
#include "vorn_app.h"
#include "vorn_mw.h"

#include <wx/init.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class display_probe_app : public vorn_app {
public:
  bool OnInit() override
  {
    const char* out = std::getenv("TAVLIN_PROBE_DISPLAY_FILE");
    vorn_app::OnInit();
    FILE* file = out && main_window ? std::fopen(out, "w") : nullptr;
    if (!file)
      _exit(3);
    const std::string text = ansi_display_text(*main_window->main_display);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Ended here: the start-up is what is probed, and nothing after it may
    // touch the files it left.
    _exit(std::fclose(file) == 0 && written ? 0 : 3);
  }
};

wxAppConsole* create_probe_application()
{
  wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "startup_display_probe");
  return new display_probe_app;
}

wxAppInitializer application_factory(create_probe_application);

}  // namespace

int main(int argc, char** argv)
{
  install_toolkit_assert_log();
  return wxEntry(argc, argv);
}

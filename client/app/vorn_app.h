#pragma once
// The wx application object. OnInit runs the client's start-up steps in
// order; a failed step ends the process with status 1. OnExit writes the exit
// banner. GUI thread only.

#include <wx/app.h>

// The client area of the display that shows the main window, measured once
// at start-up (640 x 480 when the toolkit reports nonsense). Popups read them.
extern int screen_width;
extern int screen_height;

class vorn_app : public wxApp {
public:
  bool OnInit() override;
  int OnExit() override;
  // Takes a quiet tick's request to skip the idle turn that follows it
  // (toolkit_idle_mode.h); every other wake-up goes through.
  void WakeUpIdle() override;
};

// The toolkit's application factory: checks the build options and makes the
// vorn_app.
wxAppConsole* create_application();
// The TLS set-up as a start-up check; 1 when it works, else logged and 0.
int check_ssl_startup();

/*
 * Implements the display widgets' hooks. The setting getters and the automap size setter pass
 * straight to the configuration, which works even without a window. Service calls go to the main
 * window through its global pointer and do nothing when that is null. Clipboard and sound calls go
 * to the client's global functions.
 */
#include "main_window_display_hooks.h"

#include "dconfig.h"
#include "vorn_clipboard.h"
#include "vorn_mw.h"
#include "vorn_sound_sources.h"

int main_window_display_hooks::GetCompactMode() { return DConfig::GetCompactMode(); }
int main_window_display_hooks::GetUrlHotlinking() { return DConfig::GetUrlHotlinking(); }
int main_window_display_hooks::GetCurrentTheme() { return DConfig::GetCurrentTheme(); }
int main_window_display_hooks::GetCurrentBackgroundTheme() { return DConfig::GetCurrentBackgroundTheme(); }
int main_window_display_hooks::GetMwScrollbarEnable() { return DConfig::GetMwScrollbarEnable(); }
int main_window_display_hooks::GetAutomapDisplay() { return DConfig::GetAutomapDisplay(); }
int main_window_display_hooks::GetGroupStatusDisplay() { return DConfig::GetGroupStatusDisplay(); }
int main_window_display_hooks::GetSkyBar() { return DConfig::GetSkyBar(); }
int main_window_display_hooks::GetGroupStatusInvertedBars() { return DConfig::GetGroupStatusInvertedBars(); }
int main_window_display_hooks::GetCurrentLayout() { return DConfig::GetCurrentLayout(); }
int main_window_display_hooks::GetAutomapSize() { return DConfig::GetAutomapSize(); }
void main_window_display_hooks::SetAutomapSize(int size) { DConfig::SetAutomapSize(size); }

void main_window_display_hooks::open_url(const char* url)
{
  if (main_window)
    main_window->open_url(url);
}

bool main_window_display_hooks::transfer_focus_main(wxWindow* from)
{
  // With no source window given, focus moves from the main window's input window. The result is
  // true only when the global call returns 1.
  return main_window && ::transfer_focus_main(from ? from : main_window->input_window) == 1;
}

void main_window_display_hooks::process_input_command(const char* command, int echo, command_origin origin)
{
  if (main_window)
    main_window->process_input_command(command, echo, origin);
}

bool main_window_display_hooks::display_is_following()
{
  // With no main window the display reports that it is following.
  return !main_window || main_window->display_is_following();
}

void main_window_display_hooks::display_unlock()
{
  if (main_window)
    main_window->display_unlock();
}

void main_window_display_hooks::refresh_status_bar()
{
  if (main_window)
    main_window->refresh_status_bar();
}

// 0 while no main window exists.
int main_window_display_hooks::login_state() { return main_window ? main_window->login_state : 0; }

void main_window_display_hooks::middle_click_paste()
{
  if (main_window)
    main_window->paste_clipboard();
}

void main_window_display_hooks::set_clipboard_data(const char* text)
{
  ::set_clipboard_data(wxString::From8BitData(text ? text : ""));
}

// Made whether or not audio is on: while it is off the mixer drops the new
// source at once, so no caller needs to ask.
void main_window_display_hooks::play_click_sound() { ::play_click_sound(); }
void main_window_display_hooks::play_bump_sound() { ::play_bump_sound(); }

main_window_display_hooks& the_main_window_display_hooks()
{
  // Made on first call and never deleted, so no static destructor can remove it while a window
  // still uses it.
  static main_window_display_hooks* hooks = new main_window_display_hooks;
  return *hooks;
}

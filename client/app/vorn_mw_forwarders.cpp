// Calls the main window passes on to its children, one call each.
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_status_bar.h"
#include "vorn_channel_window.h"
#include "vorn_popup_manager.h"

// Scrolling by n lines, like the paging calls below, pauses following first. Following comes back
// only through display_unlock, send_break, send_ctrl_z or a layout.
void vorn_mw::display_scroll_up(int n)
{
  main_display->pause_follow();
  main_display->scroll_up(n);
}

void vorn_mw::display_scroll_down(int n)
{
  main_display->pause_follow();
  main_display->scroll_down(n);
}

void vorn_mw::display_unlock() { main_display->resume_follow(); }
void vorn_mw::display_lock() { main_display->pause_follow(); }

void vorn_mw::display_page_up()
{
  main_display->pause_follow();
  main_display->page_up();
}

void vorn_mw::display_page_down()
{
  main_display->pause_follow();
  main_display->page_down();
}

bool vorn_mw::display_is_following() const { return main_display->following != 0; }

// Sends the single control byte 0x03 (Ctrl-C) as a command line, then resumes following on the
// main display.
void vorn_mw::send_break()
{
  send_command("\x03");
  main_display->resume_follow();
}

// Works like send_break, but sends the byte 0x1A (Ctrl-Z).
void vorn_mw::send_ctrl_z()
{
  send_command("\x1a");
  main_display->resume_follow();
}

void vorn_mw::refresh_status_bar() { status_bar->Refresh(); }

// Acts only while playing; in any other login state the call does nothing.
void vorn_mw::toggle_popup(int n)
{
  if (login_state == LOGIN_STATE_PLAYING)
    popup_manager->toggle_nth(n);
}

// Gives the popup menu's item count, or 0 while no popup manager exists yet.
int vorn_mw::popup_menu_base() const { return popup_manager ? popup_manager->menu().count() : 0; }

bool vorn_mw::channel_window_is_following() { return channel_window->is_following(); }
void vorn_mw::channel_window_set_following(bool follow) { channel_window->set_following(follow); }
void vorn_mw::channel_window_clear_selection() { channel_window->clear_selection(); }

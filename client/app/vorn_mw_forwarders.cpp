// Calls the main window passes on to its children, one call each.
#include "panels_pending.h"
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_status_bar.h"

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

void vorn_mw::send_break()
{
  send_command("\x03");
  main_display->resume_follow();
}

void vorn_mw::send_ctrl_z()
{
  send_command("\x1a");
  main_display->resume_follow();
}

void vorn_mw::refresh_status_bar() { status_bar->Refresh(); }

void vorn_mw::toggle_popup(int)
{
  // The popup windows are a later piece; while playing this toggles one.
}

// The main window's static event table: every menu id with its handler, the
// three timers, size, focus, close, paint, erase and the mouse.
// The mouse block lists the 19 mouse event types one by one; the toolkit's
// newer magnify (touch-pad pinch) event goes to the same handler as its
// neighbours, so no mouse event is left unhandled.
#include "vorn_mw.h"

#define VORN_MW_MENU_ENTRY(id, name) EVT_MENU(id, vorn_mw::name)

wxBEGIN_EVENT_TABLE(vorn_mw, vorn_frame)
  VORN_MW_MENU_HANDLERS(VORN_MW_MENU_ENTRY)
  EVT_TIMER(TIMER_ID_MAIN, vorn_mw::OnTimer)
  EVT_TIMER(TIMER_ID_PING, vorn_mw::ping_timer_handler)
  EVT_TIMER(TIMER_ID_AUTOSAVE, vorn_mw::autosave_timer_handler)
  EVT_SIZE(vorn_mw::OnResize)
  EVT_SET_FOCUS(vorn_mw::focus_handler)
  EVT_CLOSE(vorn_mw::close_handler)
  EVT_PAINT(vorn_mw::repaint_handler)
  EVT_ERASE_BACKGROUND(vorn_mw::erase_background_handler)
  EVT_LEFT_DOWN(vorn_mw::mouse_handler)
  EVT_LEFT_UP(vorn_mw::mouse_handler)
  EVT_LEFT_DCLICK(vorn_mw::mouse_handler)
  EVT_MIDDLE_DOWN(vorn_mw::mouse_handler)
  EVT_MIDDLE_UP(vorn_mw::mouse_handler)
  EVT_MIDDLE_DCLICK(vorn_mw::mouse_handler)
  EVT_RIGHT_DOWN(vorn_mw::mouse_handler)
  EVT_RIGHT_UP(vorn_mw::mouse_handler)
  EVT_RIGHT_DCLICK(vorn_mw::mouse_handler)
  EVT_MOUSE_AUX1_DOWN(vorn_mw::mouse_handler)
  EVT_MOUSE_AUX1_UP(vorn_mw::mouse_handler)
  EVT_MOUSE_AUX1_DCLICK(vorn_mw::mouse_handler)
  EVT_MOUSE_AUX2_DOWN(vorn_mw::mouse_handler)
  EVT_MOUSE_AUX2_UP(vorn_mw::mouse_handler)
  EVT_MOUSE_AUX2_DCLICK(vorn_mw::mouse_handler)
  EVT_MOTION(vorn_mw::mouse_handler)
  EVT_LEAVE_WINDOW(vorn_mw::mouse_handler)
  EVT_ENTER_WINDOW(vorn_mw::mouse_handler)
  EVT_MOUSEWHEEL(vorn_mw::mouse_handler)
  EVT_MAGNIFY(vorn_mw::mouse_handler)
wxEND_EVENT_TABLE()

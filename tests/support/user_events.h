#pragma once
// For the client's test programs only (it needs the toolkit): the events a
// user's choice sends to a window, sent straight to its handler so no
// synthetic X input is needed. Test (toolkit) thread only.

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/window.h>

// Choosing the menu item `id` of the window's menus; whether a handler took
// the command.
inline bool pick_menu_item(wxWindow* window, int id)
{
  wxCommandEvent event(wxEVT_MENU, id);
  return window->GetEventHandler()->ProcessEvent(event);
}

// Clicking the dialog's button `id`.
inline void press_dialog_button(wxDialog* dialog, wxWindowID id)
{
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(dialog->FindWindow(id));
  dialog->GetEventHandler()->ProcessEvent(event);
}

// A mouse event of `type` at `at` (window coordinates), with the left
// button held or not, sent to the window's handler.
inline void send_mouse_event(wxWindow* window, wxEventType type, wxPoint at = wxPoint(0, 0), bool left_held = false)
{
  wxMouseEvent event(type);
  event.SetEventObject(window);
  event.SetPosition(at);
  event.m_leftDown = left_held;
  window->GetEventHandler()->ProcessEvent(event);
}

// A click on a drawn button: the mouse goes down and up over it, then the
// events it posted run.
inline void click_drawn_button(wxWindow* button)
{
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
    send_mouse_event(button, type);
  wxTheApp->ProcessPendingEvents();
}

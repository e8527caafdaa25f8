#pragma once
// Placing windows: a dialog over the middle of its parent, and a window in
// the middle of its display's client area. GUI thread only.

#include <wx/window.h>

// Moves the dialog over the centre of parent (keeping its size; it may end
// up at negative offsets), hides it when shown, then shows it. The body of
// vorn_mw::center_on_parent.
void center_dialog_over(wxWindow* parent, wxWindow* dialog);
// Moves the window to the centre of the client area of its display; the
// display's origin is not added.
void wx_center_window(wxWindow* window);
// The client area (work area) size of the display that holds the window, or
// of the first display when it lies on none.
wxSize display_client_size(wxWindow* window);

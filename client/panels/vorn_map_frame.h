#pragma once
// The small floating frame ("Yorvane Map") the automap lives in when it is
// not docked in the main window. Closing it turns the map off rather than
// destroying the frame, which keeps its place on the screen for the next
// time it is shown. Its size follows the panel (the main window's layout
// sets it), never the other way round.
// GUI thread only; the toolkit owns the frame.

#include <functional>

#include "vorn_frame.h"

class vorn_map_frame : public vorn_frame {
public:
  vorn_map_frame(wxWindow* parent, wxWindowID id, const wxString& title);

  // What the close box does; the main window sets it (turning the map off).
  std::function<void()> close_action;

  void on_close(wxCloseEvent& event);
  void on_size(wxSizeEvent& event);

  wxDECLARE_EVENT_TABLE();
};

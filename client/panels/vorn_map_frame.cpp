#include "vorn_map_frame.h"

wxBEGIN_EVENT_TABLE(vorn_map_frame, vorn_frame)
  EVT_CLOSE(vorn_map_frame::on_close)
  EVT_SIZE(vorn_map_frame::on_size)
wxEND_EVENT_TABLE()

vorn_map_frame::vorn_map_frame(wxWindow* parent, wxWindowID id, const wxString& title)
    : vorn_frame(parent, id, title, wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW |
                     wxFRAME_FLOAT_ON_PARENT | wxCLIP_CHILDREN)
{
  SetBackgroundColour(*wxBLACK);
}

void vorn_map_frame::on_close(wxCloseEvent& event)
{
  // The frame lives as long as the main window: a close only hides the map.
  if (event.CanVeto())
    event.Veto();
  if (close_action)
    close_action();
  else
    Hide();
}

// The toolkit's frame would stretch its single child over the client area;
// the panel keeps its own size instead.
void vorn_map_frame::on_size(wxSizeEvent&) {}

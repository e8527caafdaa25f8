/*
 * Builds the base placeholder: a window sized to its preferred width and height, named from UTF-8
 * text and painted black so its area shows.
 */
#include "panels_pending.h"

placeholder_panel::placeholder_panel(wxWindow* parent, const char* name, int preferred_width,
                                     int preferred_height)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(preferred_width, preferred_height), 0,
               wxString::FromUTF8(name)),
      preferred_width_(preferred_width), preferred_height_(preferred_height)
{
  SetBackgroundColour(*wxBLACK);
}

#include "panels_pending.h"

placeholder_panel::placeholder_panel(wxWindow* parent, const char* name, int preferred_width,
                                     int preferred_height)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(preferred_width, preferred_height), 0,
               wxString::FromUTF8(name)),
      preferred_width_(preferred_width), preferred_height_(preferred_height)
{
  SetBackgroundColour(*wxBLACK);
}


input_window_pending::input_window_pending(wxWindow* parent) : placeholder_panel(parent, "main input window")
{
  line_edit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
}

void input_window_pending::set_rect(const layout_rect& r)
{
  placeholder_panel::set_rect(r);
  line_edit->SetSize(GetClientSize());
}

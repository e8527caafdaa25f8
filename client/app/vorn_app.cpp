#include "vorn_app.h"

#include <wx/frame.h>

bool vorn_app::OnInit()
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Tavlin", wxDefaultPosition, wxSize(984, 728));
  frame->Show(true);
  return true;
}

#include "toolkit_idle_mode.h"

#include <wx/event.h>

void limit_toolkit_idle_events()
{
  wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

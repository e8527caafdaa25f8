/*
 * One flag links the timer tick to the application's wake-up. Request sets it and clear drops it.
 * Take reads and resets it in one call, so one request skips at most one wake-up.
 */
#include "toolkit_idle_mode.h"

#include <wx/event.h>

namespace {

bool idle_wakeup_skip_requested = false;

}  // namespace

void limit_toolkit_idle_events()
{
  wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

void request_idle_wakeup_skip() { idle_wakeup_skip_requested = true; }

void clear_idle_wakeup_skip() { idle_wakeup_skip_requested = false; }

bool take_idle_wakeup_skip()
{
  const bool requested = idle_wakeup_skip_requested;
  idle_wakeup_skip_requested = false;
  return requested;
}

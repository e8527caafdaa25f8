// Received text keeps up with the network: a framework iteration whose read
// pass took all a read may take (64 KB of a socket), or whose input pass
// handed on all one pass may (its decoded text, tags or time; see
// intake_budget.h), leaves more waiting, so the next iteration runs as soon
// as the toolkit is idle instead of a tick later. The toolkit's idle work has the lowest priority of its event
// sources, so timers (and with them the tick's own steps), input and
// painting always come first however fast the server sends. Repaints of the
// main display for every block received meanwhile are made once, by the
// next tick. GUI thread only.
#include "vorn_main_display.h"
#include "vorn_mw.h"
#include "vorn_mw_services.h"

#include <wx/app.h>

void vorn_mw::run_framework_iteration()
{
  vorn_mw_services& services = mw_services();
  services.framework_iteration();
  do_pending_layout();
  if (catch_up_scheduled || !services.more_input_waiting || !services.more_input_waiting())
    return;
  if (!catch_up_bound) {
    // Idle events reach only the windows that ask for them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, &vorn_mw::on_catch_up_idle, this);
    catch_up_bound = 1;
  }
  catch_up_scheduled = 1;
  wxWakeUpIdle();
}

void vorn_mw::on_catch_up_idle(wxIdleEvent& event)
{
  event.Skip();
  if (!catch_up_scheduled)
    return;
  catch_up_iteration();
  if (catch_up_scheduled)
    event.RequestMore();
}

void vorn_mw::catch_up_iteration()
{
  catch_up_scheduled = 0;
  // Nothing more once the window is on its way out.
  if (!construction_finished || exit_countdown == 1 || IsBeingDeleted())
    return;
  run_framework_iteration();
}

void vorn_mw::repaint_received_text()
{
  if (!received_text_repaint_pending)
    return;
  received_text_repaint_pending = 0;
  main_display->refresh_all();
}

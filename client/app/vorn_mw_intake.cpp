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

// The next catch-up step is asked for by the iteration itself (its wake-up
// installs a fresh idle source), never by asking this idle event for more:
// a request for more makes the toolkit look for pending events from inside
// the idle source's dispatch, and the event loop loses the reference it
// takes there on each source it finds ready (the fresh idle source first of
// all). Every such source stayed linked into the loop after it was done and
// was walked in every later turn of it: after a million lines, over 600 of
// them, and an idle wake-up cost several times what it did at start.
void vorn_mw::on_catch_up_idle(wxIdleEvent& event)
{
  event.Skip();
  if (!catch_up_scheduled)
    return;
  catch_up_iteration();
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

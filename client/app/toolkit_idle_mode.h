#pragma once
// The toolkit sends an idle event and an update-UI event to every window
// after each turn of its event loop, so the 20 ms timer alone makes 50
// passes a second over the whole window tree (the main window, its panels,
// the hidden dialogs and frames) for handlers no window here has. Only
// windows that ask for them (wxWS_EX_PROCESS_IDLE, wxWS_EX_PROCESS_UI_UPDATES)
// get them from this call on. GUI thread, once at start-up.
void limit_toolkit_idle_events();

// The toolkit's timer asks for an idle turn after every tick it delivers: a
// second turn of the event loop (another poll of the X connection) and a pass
// over every window, 50 times a second. After a tick in which nothing
// arrived, nothing was sent and nothing changed on screen, that pass has
// nothing to do: the tick asks for the next idle wake-up to be skipped, and
// the application's wake-up (vorn_app::WakeUpIdle) takes the request. Any
// other wake-up (input, painting, a posted event) is never skipped: the
// request is for the one wake-up that follows the tick at once, and a tick
// clears a request left standing. GUI thread only.
void request_idle_wakeup_skip();
void clear_idle_wakeup_skip();
// True once for a standing request, which it takes.
bool take_idle_wakeup_skip();

#pragma once
// The toolkit sends an idle event and an update-UI event to every window
// after each turn of its event loop, so the 20 ms timer alone makes 50
// passes a second over the whole window tree (the main window, its panels,
// the hidden dialogs and frames) for handlers no window here has. Only
// windows that ask for them (wxWS_EX_PROCESS_IDLE, wxWS_EX_PROCESS_UI_UPDATES)
// get them from this call on. GUI thread, once at start-up.
void limit_toolkit_idle_events();

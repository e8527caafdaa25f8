#pragma once
// The modal dialogs open now, as the toolkit reports them: every dialog shown
// through ShowModal, the toolkit's own pickers and message boxes included. A
// modal dialog runs an event loop of its own inside the handler that opened
// it, so the main window's tick can run while that handler is still on the
// stack; whatever would destroy the window must wait until none is open.
// GUI thread only. The watch holds no dialog: the toolkit owns them.

// Starts the watch; later calls do nothing. Before the first modal dialog.
void watch_modal_dialogs();

class wxDialog;

// Whether a modal dialog is open.
bool modal_dialog_open();

// The innermost open modal dialog, or null.
wxDialog* innermost_modal_dialog();

// Asks the innermost open modal dialog to end as its Cancel would (its loop
// ends once the event being handled returns); a dialog already asked is not
// asked again. Only the innermost: an outer dialog's loop cannot end while
// an inner one runs, and the toolkit would end the inner one instead.
void end_innermost_modal_dialog();

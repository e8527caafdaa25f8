#pragma once
// The toolkit's own consistency checks (its debug assertions) must never
// reach a player: its default answer is a modal dialog that stops the event
// loop, so received text stops too, and whose Stop button ends the process.
// The client's handler writes each one to the debug log instead, once per
// place in the toolkit's source (file and line), and lets the toolkit go on.
// Any thread: the toolkit may assert in any of them.

#include <wx/debug.h>
#include <wx/string.h>

// The handler the client installs (see install_toolkit_assert_log).
void log_toolkit_assertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                           const wxString& message);

// Makes log_toolkit_assertion the toolkit's assertion handler; returns the
// one it replaces.
wxAssertHandler_t install_toolkit_assert_log();

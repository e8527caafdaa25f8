#pragma once
// Text exchange with other programs through the X11 primary selection (not
// the explicit clipboard). Both directions pass through the client's 8-bit
// text form, so what goes out and what comes in is plain ASCII after
// transliteration, at most 499 999 characters.
// GUI thread only (the toolkit's clipboard).

#include <wx/string.h>

enum { VORN_CLIPBOARD_BUFFER_SIZE = 500000 };

// 1 when text was read from the primary selection into out; 0 otherwise
// (out is then unchanged).
int get_clipboard_data(wxString& out);
// Puts the text on the primary selection.
void set_clipboard_data(const wxString& text);

#pragma once
// Server text (8-bit, any bytes) shown by the toolkit: window titles, labels,
// tooltips and menu items. Each byte becomes the character of the same
// number, so any byte sequence gives valid text (never the empty string the
// toolkit makes of invalid UTF-8); control bytes show as '?'.
// Any thread that may use wxString.

#include <wx/string.h>

wxString server_text_to_wx(const char* text);
// The same for a menu label: "&" is the toolkit's mnemonic marker, so each
// one is doubled and shows as itself.
wxString server_text_to_menu_label(const char* text);

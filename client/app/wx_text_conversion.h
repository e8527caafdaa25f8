#pragma once
// The one way toolkit text enters the client's 8-bit text: UTF-8, then
// transliterated to ASCII. Any thread that may use wxString.

#include "vorn_fixed_string.h"

#include <wx/string.h>

// Appends the text; an unconvertible string counts as empty.
void wxstring_to_fixed_string(const wxString& text, vorn_fixed_string& out);
// The same into a plain buffer, always terminated; returns the length.
int wxstring_to_buffer(const wxString& text, char* buffer, int size);

#pragma once
// For the client's test programs only (it needs the client's libraries):
// typing into a main window's input line the way the user does. Test
// (toolkit) thread only.

#include "vorn_line_edit.h"
#include "vorn_mw.h"

#include <wx/event.h>

// Puts `text` in the input line with the caret at its end, then presses and
// releases Enter.
inline void type_line_and_enter(vorn_mw* window, const char* text)
{
  vorn_line_edit* edit = window->input_window->line_edit;
  edit->ChangeValue(text);
  edit->SetInsertionPointEnd();
  wxKeyEvent press(wxEVT_KEY_DOWN);
  press.m_keyCode = WXK_RETURN;
  edit->on_key_down(press);
  wxKeyEvent release(wxEVT_KEY_UP);
  release.m_keyCode = WXK_RETURN;
  edit->on_key_up(release);
}

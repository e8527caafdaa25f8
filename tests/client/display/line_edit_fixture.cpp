/*
 * Builds the setup for each line-edit test: a frame holding an input window whose line edit
 * reports to the recording hooks. Helpers hand synthetic key events straight to the edit's
 * handlers and read back its text and history slots.
 */
#include "line_edit_fixture.h"

#include <wx/app.h>

#include "vorn_glyph_font.h"

void line_edit_test::SetUp()
{
  create_glyph_fonts(8);
  frame = new wxFrame(nullptr, wxID_ANY, "t", wxDefaultPosition, wxSize(600, 200));
  window = new vorn_input_window(frame, wxID_ANY, "main input window");
  window->set_size(0, 0, 500, 60);
  edit = window->line_edit;
  edit->set_hooks(&hooks);
  frame->Show(true);
}

void line_edit_test::TearDown()
{
  // Destroy only schedules deletion of a top-level window. Processing idle time carries out that
  // deletion before the next test builds its own frame.
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

bool line_edit_test::press(int code, int modifiers)
{
  // Only the key-down result is reported. A skipped event means the edit let the key go on to the
  // text control.
  const bool skipped = down(code, modifiers);
  up(code, modifiers);
  return skipped;
}

bool line_edit_test::down(int code, int modifiers)
{
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.m_keyCode = code;
  event.SetControlDown(modifiers & CTRL);
  event.SetShiftDown(modifiers & SHIFT);
  event.SetAltDown(modifiers & ALT);
  event.SetMetaDown(modifiers & META);
  edit->on_key_down(event);
  return event.GetSkipped();
}

void line_edit_test::up(int code, int modifiers)
{
  wxKeyEvent event(wxEVT_KEY_UP);
  event.m_keyCode = code;
  event.SetControlDown(modifiers & CTRL);
  edit->on_key_up(event);
}

void line_edit_test::type_and_enter(const wxString& text)
{
  edit->ChangeValue(text);
  edit->SetInsertionPointEnd();
  press(WXK_RETURN);
}

std::string line_edit_test::value() const { return std::string(edit->GetValue().utf8_str()); }

std::string line_edit_test::slot(int list, int n) const
{
  const wxString* s = edit->history().slot_in(list, n);
  // A null slot is shown as "<null>", so a missing entry can be told apart from an empty string.
  return s ? std::string(s->utf8_str()) : "<null>";
}

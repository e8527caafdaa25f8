/*
 * Gives each panel test glyph fonts, themes, a shown 800 x 600 frame and the recording hooks
 * installed as display hooks. Teardown undoes these in reverse order.
 */
#include "panel_fixture.h"

#include <wx/app.h>

#include "vorn_glyph_font.h"
#include "user_events.h"
#include "vorn_theme.h"

void panel_test::SetUp()
{
  create_glyph_fonts(8);
  build_themes();
  switch_themes();
  set_display_hooks(&hooks);
  frame = new wxFrame(nullptr, wxID_ANY, "panels", wxDefaultPosition, wxSize(800, 600));
  frame->Show(true);
}

void panel_test::TearDown()
{
  frame->Destroy();
  // Destroy() deletes a top-level frame only at idle time, so the frame is gone before the hooks
  // are removed.
  wxTheApp->ProcessIdle();
  set_display_hooks(nullptr);
}

void panel_test::mouse(wxWindow* window, wxEventType type) { send_mouse_event(window, type); }

void panel_test::deliver_posted() { wxTheApp->ProcessPendingEvents(); }

std::vector<std::string> panel_test::sent_texts() const
{
  std::vector<std::string> out;
  for (const sent_line& l : hooks.lines)
    out.push_back(l.text);
  return out;
}

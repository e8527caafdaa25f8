// The main window's own drawing: the generated background picture wherever
// no child covers the window, and the caption (logo and web address) whose
// click opens the game's main web page.
#include "vorn_mw.h"

#include <wx/dcclient.h>

#include <string>

#include "background_patterns.h"
#include "dconfig.h"
#include "main_caption.h"
#include "server_settings.h"
#include "vorn_bitmap.h"
#include "vorn_builtin_images.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"

namespace {

int background_drawn_style = -1;
int background_drawn_theme = -1;
wxFont* caption_font = nullptr;
// Set by the press that opened the web page; cleared when the button is
// released, so holding the button over the caption opens it only once.
bool caption_press_used = false;

// The menu's "web site" item opens the same page.
const int main_web_page_menu_id = 79;

std::string web_host_name() { return effective_server_settings().web_host.host; }

}  // namespace

const wxFont* main_caption_font() { return caption_font; }

void vorn_mw::update_background_bitmap(int force)
{
  const wxSize client = GetClientSize();
  const int style = DConfig::GetThemeBgSetting();
  const int theme = DConfig::GetCurrentBackgroundTheme();
  const bool look_changed = style != background_drawn_style || theme != background_drawn_theme;
  const background_plan plan = plan_background(background_bitmap != nullptr, background_width, background_height,
                                               client.GetWidth(), client.GetHeight(), look_changed, force != 0);
  if (plan.rebuild) {
    delete background_bitmap;
    background_bitmap = new vorn_bitmap(plan.width, plan.height);
    background_width = plan.width;
    background_height = plan.height;
    draw_background(*background_bitmap, style);
  }
  background_drawn_style = style;
  background_drawn_theme = theme;
}

void vorn_mw::repaint_handler(wxPaintEvent&)
{
  wxPaintDC dc(this);
  if (!background_bitmap) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Error in vorn_mw::repaint_handler() - no background image?\n");
    return;
  }
  dc.DrawBitmap(*background_bitmap, 0, 0, false);
  if (!caption_font)
    caption_font = new wxFont(9, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true, "");
  dc.SetFont(*caption_font);
  dc.SetTextForeground(*wxWHITE);
  dc.SetTextBackground(*wxBLACK);
  const wxString host = wxString::From8BitData(web_host_name().c_str());
  wxCoord tw = 0, th = 0;
  dc.GetTextExtent(host, &tw, &th);
  const int lw = logo_bitmap ? logo_bitmap->GetWidth() : 0;
  const int lh = logo_bitmap ? logo_bitmap->GetHeight() : 0;
  const wxSize client = GetClientSize();
  const caption_placement c =
      place_caption(DConfig::GetCurrentLayout(), client.GetWidth(), client.GetHeight(), tw, th, lw, lh);
  caption_rect[0] = c.x;
  caption_rect[1] = c.y;
  caption_rect[2] = c.width;
  caption_rect[3] = c.height;
  if (logo_bitmap)
    dc.DrawBitmap(*logo_bitmap, c.logo_x, c.logo_y, true);
  dc.DrawText(host, c.text_x, c.text_y);
}

// The toolkit never clears the window first: the picture covers all of it.
void vorn_mw::erase_background_handler(wxEraseEvent&) {}

void vorn_mw::mouse_handler(wxMouseEvent& event)
{
  event.Skip();
  if (!event.LeftIsDown()) {
    caption_press_used = false;
    return;
  }
  caption_placement c;
  c.x = caption_rect[0];
  c.y = caption_rect[1];
  c.width = caption_rect[2];
  c.height = caption_rect[3];
  if (caption_press_used || !caption_hit(c, event.GetX(), event.GetY()))
    return;
  caption_press_used = true;
  // The browser starts at the next tick, which then says what it opened (or
  // why it could not).
  open_web_page(main_web_page_menu_id);
}

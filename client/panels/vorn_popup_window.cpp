/*
 * A floating tool frame for one server window, holding an ANSI display that is resized to fill the
 * client area on each size event. Its size can be set in characters or in pixels, and both are
 * clamped to max_width and max_height. The close box and close() go through the linked button when
 * there is one, or just hide the frame; the close event is vetoed where it can be. The destructor
 * unlinks the frame from its button. Restoring the popup from its minimised state also restores a
 * minimised main window.
 */
#include "vorn_popup_window.h"

#include "popup_geometry_bounds.h"
#include "server_text.h"
#include "vorn_ansi_display.h"
#include "vorn_debug_log.h"
#include "vorn_display_hooks.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "vorn_popup_button.h"
#include "vorn_text_utils.h"

#include <algorithm>

wxBEGIN_EVENT_TABLE(vorn_popup_window, vorn_frame)
  EVT_SIZE(vorn_popup_window::on_size)
  EVT_CLOSE(vorn_popup_window::on_close)
  EVT_ICONIZE(vorn_popup_window::on_iconize)
wxEND_EVENT_TABLE()

namespace {

// A window always has a readable title, whatever bytes the server sent.
wxString title_text(const char* title)
{
  const wxString text = server_text_to_wx(title);
  // An empty converted title falls back to "Popup", so the frame's name and its display's name are
  // never blank.
  return text.empty() ? wxString("Popup") : text;
}

}  // namespace

vorn_popup_window::vorn_popup_window(wxWindow* main, wxWindowID id, const char* title)
    : vorn_frame(main, id, title_text(title), wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER |
                     wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxCLIP_CHILDREN)
{
  // The same fallback builds both names, for example "popup window Popup" and "popup window Popup
  // display".
  const wxString shown = title_text(title);
  SetName("popup window " + shown);
  display = new vorn_ansi_display(this, id, "popup window " + shown + " display");
  display->set_font(main_font);
}

vorn_popup_window::~vorn_popup_window()
{
  // Unlinks the frame from its button so the button is not left pointing at a frame being
  // destroyed.
  if (button)
    button->unlink_window(this);
}

void vorn_popup_window::set_command(const char* text) { copy_cut(command_, sizeof command_, text); }

void vorn_popup_window::send_command() { display_hooks().process_input_command(command_, 0, COMMAND_FROM_SERVER); }

void vorn_popup_window::set_size_in_chars(int columns, int rows)
{
  int cw = 0, lh = 0;
  display->text_control().get_char_size(&cw, &lh);
  // A font that reports 0 or huge metrics is held to 1 to 256 pixels.
  cw = std::clamp(cw, 1, 256);
  lh = std::clamp(lh, 1, 256);
  // Both factors are bounded, so the products are too; the result is held
  // to what a screen shows.
  columns = std::clamp(columns, 1, +POPUP_MAX_CHARACTERS);
  rows = std::clamp(rows, 1, +POPUP_MAX_CHARACTERS);
  // For example, 80 columns of 8-pixel characters and 24 rows of 16-pixel lines give 640 by 392,
  // since 24×16 plus half a line (8) is 392.
  set_client_size(columns * cw, rows * lh + lh / 2);
}

void vorn_popup_window::set_client_size(int width, int height)
{
  // The max(…, 1) keeps each upper bound at least the lower one, as std::clamp requires, even if
  // the manager stored zero or a negative limit.
  SetClientSize(std::clamp(width, 1, std::max(max_width, 1)), std::clamp(height, 1, std::max(max_height, 1)));
}

void vorn_popup_window::on_size(wxSizeEvent&)
{
  const wxSize client = GetClientSize();
  // The display gets at least 24 pixels of height, even when the client area is shorter.
  display->set_size(0, 0, std::max(client.GetWidth(), 1), std::max(client.GetHeight(), 24));
}

bool vorn_popup_window::Show(bool show)
{
  // A minimised frame is restored first, so that a show request puts it on screen and not only in
  // the minimised state.
  if (show && IsIconized())
    Iconize(false);
  return vorn_frame::Show(show);
}

void vorn_popup_window::on_close(wxCloseEvent& event)
{
  // The frame stays: closing only hides it until it is opened again.
  if (event.CanVeto())
    event.Veto();
  // close() runs whether or not the veto was possible.
  close();
}

void vorn_popup_window::close()
{
  if (button)
    button->close_window();
  else
    close_handler();
}

void vorn_popup_window::close_handler()
{
  // Reaching here means no button is linked: the frame is only hidden.
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("Error in vorn_popup_window::close_handler(), no controller?\n");
  Hide();
}

void vorn_popup_window::on_iconize(wxIconizeEvent& event)
{
  wxWindow* main = GetParent();
  // Only a restore counts here: when the popup comes back, a minimised main window is restored
  // with it.
  if (!event.IsIconized() && main) {
    auto* frame = dynamic_cast<wxTopLevelWindow*>(main);
    if (frame && frame->IsIconized())
      frame->Iconize(false);
  }
  // Skip lets the toolkit's own iconize handling run as well.
  event.Skip();
}

// Only the display gets the new font; the frame's client size is not recomputed here.
void vorn_popup_window::set_font(vorn_glyph_font* font) { display->change_font(font); }

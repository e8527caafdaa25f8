/*
 * Positions windows with plain wx geometry. It finds the work-area size of the display holding a
 * window and places a dialog over its parent's centre, then shows it afresh. It also centres a
 * window within that work-area size, falling back to 640 by 480 when the display reports no usable
 * width or height.
 */
#include "window_centering.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

#include <wx/display.h>

wxSize display_client_size(wxWindow* window)
{
  int index = wxDisplay::GetFromWindow(window);
  // A window that lies on no display is measured against display 0.
  wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
  return display.GetClientArea().GetSize();
}

void center_dialog_over(wxWindow* parent, wxWindow* dialog)
{
  wxPoint position = parent->GetPosition();
  wxSize size = parent->GetSize();
  wxSize dialog_size = dialog->GetSize();
  // An 800x600 parent at (100,50) with a 300x200 dialog puts the dialog at (350,250).
  dialog->SetSize((size.GetWidth() - dialog_size.GetWidth()) / 2 + position.x,
                  (size.GetHeight() - dialog_size.GetHeight()) / 2 + position.y,
                  dialog_size.GetWidth(), dialog_size.GetHeight());
  // Hiding a shown dialog first makes every call end in a fresh Show.
  if (dialog->IsShown())
    dialog->Hide();
  dialog->Show();
}

void wx_center_window(wxWindow* window)
{
  wxSize area = display_client_size(window);
  int width = area.GetWidth(), height = area.GetHeight();
  if (width < 1) {
    if (vorn_debug_level >= 1)
      vorn_client_debug_printf(
          "Error in wx_center_window(), got bogus screen/display xsize of %d.  Setting to 640.\n",
          width);
    width = 640;
  }
  if (height < 1) {
    if (vorn_debug_level >= 1)
      vorn_client_debug_printf(
          "Error in wx_center_window(), got bogus screen/display ysize of %d.  Setting to 480.\n",
          height);
    height = 480;
  }
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("wx_center_window(), got screen/display size of %d, %d.\n", width,
                             height);
  wxSize size = window->GetSize();
  window->SetSize((width - size.GetWidth()) / 2, (height - size.GetHeight()) / 2, size.GetWidth(),
                  size.GetHeight());
}

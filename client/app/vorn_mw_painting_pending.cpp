// STAND-IN for the main window's painting (background picture, logo caption
// and its click), a later piece: the window is plain black until then.
#include "vorn_mw.h"

#include <wx/dcclient.h>

void vorn_mw::repaint_handler(wxPaintEvent&)
{
  wxPaintDC dc(this);
}

void vorn_mw::erase_background_handler(wxEraseEvent& event) { event.Skip(); }

void vorn_mw::mouse_handler(wxMouseEvent& event) { event.Skip(); }

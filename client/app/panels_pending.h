#pragma once
// PLACEHOLDERS for the panels that later pieces build (button strips,
// status bar, vitals, group display, automap, channel window, popups). Each
// is an empty window of the right parent and name so that the main window
// can create, lay out, show and hide its children now; each is replaced by
// its real class when that lands.
// GUI thread only; owned by the toolkit's window tree.

#include "main_layout.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/window.h>

class placeholder_panel : public wxWindow {
public:
  placeholder_panel(wxWindow* parent, const char* name, int preferred_width = 1, int preferred_height = 1);
  void set_rect(const layout_rect& r) { SetSize(r.x, r.y, r.width, r.height); }
  int preferred_width() const { return preferred_width_; }
  int preferred_height() const { return preferred_height_; }

private:
  int preferred_width_, preferred_height_;
};

#pragma once
// Base of the two strips along the bottom of the main window (the status bar
// and the vitals display): an embedded window with a display mode, a choice
// of sides that carry a border, and the standard border flash. Subclasses
// draw their content in repaint_internal and finish with draw_border.
// A status window never keeps the keyboard focus: it hands it back to the
// input line as soon as it gets it.
// GUI thread only; owned by the toolkit's window tree like any child window.

#include "vorn_embedded_window.h"

class vorn_status_window : public vorn_embedded_window {
public:
  vorn_status_window(wxWindow* parent, wxWindowID id, const wxString& name);

  void layout(bool resized) override = 0;
  void repaint_internal(vorn_bitmap& bitmap) override = 0;
  // The border flash's countdown; false once the flash has run out.
  bool animation_callback(int ms) override;

  // Starts the border flash: 16 half-periods of 200 ms.
  void flash();
  // While the flash runs: a one-colour border on the chosen sides and the
  // top, white on odd counts and black on even ones; otherwise the chosen
  // sides in the plain border look (white outer, grey inner lines).
  void draw_border(vorn_bitmap& bitmap, int width, int height) const;
  // Repaints after the main window moved things around.
  void refresh();
  // Lays out and repaints after the label font changed.
  void restyle();

  // What the window shows; each subclass gives its own meaning (0 at start).
  int mode = 0;
  // VORN_SIDE_* flags of the sides that carry a border (none at start).
  int border_sides = 0;

private:
  void on_focus(wxFocusEvent& event);

  wxDECLARE_EVENT_TABLE();
};

#pragma once
// The vitals display ("main status display"): the strip above the input
// line with the health, mana and movement bars and their numbers, the
// current enemy's health and name, and the experience bar. Its labels shrink
// with the width down to bars only; with the enemy and the vitals both shown
// it has two rows. The tag dispatch reads the "hp", "xpp" and "enemyhp" tags
// straight into its values and asks for a repaint.
// Mode 0 is the bar display and the one the client uses; modes 1 and 2 draw
// a compact health chart instead: the group display's member row for the
// player's own values, filling from the left (1) or from the right (2).
// GUI thread only; owned by the toolkit's window tree.

#include "vitals_layout.h"
#include "vitals_state.h"
#include "vorn_status_window.h"

class vorn_status_display : public vorn_status_window {
public:
  vorn_status_display(wxWindow* parent, wxWindowID id, const wxString& name);

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;
  // Forgets every value (as before any tag) and hides the display.
  virtual void reset();
  // Chooses the display mode (0 bars, 1 and 2 the health chart; any other
  // draws nothing) and redraws in it.
  virtual void set_mode(int new_mode);
  // The health chart of modes 1 and 2 over the whole bitmap.
  void render_health_chart(vorn_bitmap& bitmap) const;

  // Chooses the bars shown: the three vitals, experience, the enemy.
  void set_show_flags(bool vitals, bool experience, bool enemy);
  vitals_show_flags show_flags() const;
  const vitals_layout& current_layout() const { return layout_; }
  // The tooltip for a point of the display, or null.
  const char* tooltip_at(int x, int y) const;

  vitals_state values;

private:
  void on_mouse(wxMouseEvent& event);

  vitals_layout layout_;
  const char* tooltip_ = nullptr;  // the one set now (a static text), or null

  wxDECLARE_EVENT_TABLE();
};

#pragma once
// The group display ("main group display"): one row per member of the
// player's group with the name and small health, mana and movement gauges,
// plus the server's smaller '.' and '-' rows. Each "group" tag replaces the
// whole list; the display sizes its own height to its rows. It sits in the
// side column (placement 1) or inside the main display (placement 2).
// GUI thread only; owned by the toolkit's window tree; owns its rows.

#include "group_member_drawing.h"
#include "group_rows.h"
#include "vorn_embedded_window.h"

#include <vector>

class vorn_group_display : public vorn_embedded_window {
public:
  vorn_group_display(wxWindow* parent, wxWindowID id, const wxString& name);

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;
  // Hides the display and forgets every row.
  virtual void clear();

  // The "group" tag: replaces the rows, fits the height, shows the display
  // when the group display setting is on. True when the height changed.
  bool update(const char* data);
  int preferred_height() const;
  // Sets the height to the preferred one; true when it changed.
  bool fit_height();
  // Row heights from the label font, then fit and repaint.
  void change_font();
  // One row with the group settings in force (the vitals display's health
  // chart draws its row with it too).
  static void draw_member(const vorn_group_member& row, vorn_bitmap& bitmap, int x, int y, int w, int h,
                          int placement);

  bool has_members() const { return !rows_.empty(); }
  const std::vector<vorn_group_member>& rows() const { return rows_; }
  const group_row_heights& row_heights() const { return heights_; }
  // The tooltip for a point of the display; empty over no row.
  std::string tooltip_at(int y) const;

  int placement = GROUP_PLACED_NOWHERE_YET;

private:
  void on_focus(wxFocusEvent& event);
  void on_mouse(wxMouseEvent& event);
  // The tallest the display may grow: what fits its parent.
  int height_limit() const;

  std::vector<vorn_group_member> rows_;
  group_row_heights heights_;
  std::string tooltip_;

  wxDECLARE_EVENT_TABLE();
};

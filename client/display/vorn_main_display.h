#pragma once
// The main game output: an ANSI display that also places the docked automap
// and group display over the top right of its text.
// GUI thread only. The docked panels belong to the main window; this display
// only places them.

#include <functional>

#include "vorn_ansi_display.h"

class vorn_main_display : public vorn_ansi_display {
public:
  vorn_main_display(wxWindow* parent, wxWindowID id, const wxString& name);

  void layout(bool resized) override;
  void line_complete(const char* line) override;

  // Set by the main window; null while a panel is not docked.
  vorn_embedded_window* docked_automap = nullptr;
  vorn_embedded_window* docked_group = nullptr;
  // What the placement needs from the docked panels, set with them.
  std::function<int()> automap_cell_size;
  std::function<int()> group_preferred_height;
  std::function<bool()> group_has_members;
};

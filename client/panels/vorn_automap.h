#pragma once
// The automap panel: the map renderer under a one-line header that names
// the current area ("Combat!" while the player fights, "  Map  " outside the
// game), in a frame that flashes on request. The main window docks it in
// its own layout or puts it into the floating map frame.
// GUI thread only. The renderer is a child window of the panel, owned by the
// toolkit's window tree; the panel stays on the animation list for its life.

#include "vorn_automap_renderer.h"
#include "vorn_embedded_window.h"
#include "vorn_fixed_string.h"

class vorn_automap : public vorn_embedded_window {
public:
  vorn_automap(wxWindow* parent, wxWindowID id, const wxString& name);

  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;
  bool animation_callback(int ms) override;

  // Sizes the panel around the renderer's view: a one-pixel frame, a header
  // of 20 rows and a separator line above the map.
  void fit_to_renderer();
  int preferred_width() const { return GetClientSize().GetWidth(); }
  int preferred_height() const { return GetClientSize().GetHeight(); }

  void set_zoom(int cell_size);
  void zoom_in();
  void zoom_out();
  // After a disconnect: no combat, no area name, an empty map.
  void reset();
  void set_combat(const char* data);
  void clear_combat(const char* data);
  void set_area_name(const char* data);
  void start_flash();
  void relayout() { refresh_window(this); }
  void change_small_font() { refresh_window(this); }
  void change_font() { refresh_window(this); }

  void on_focus(wxFocusEvent& event);

  vorn_automap_renderer* renderer = nullptr;
  vorn_fixed_string area_name;
  int combat = 0;

  wxDECLARE_EVENT_TABLE();
};

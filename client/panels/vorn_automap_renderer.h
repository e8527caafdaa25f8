#pragma once
// The map of the rooms around the player: the server's "map" updates drawn
// into an off-screen map picture, shown as a square view centred on the
// player's room, slid in from the old position when the player moves,
// nudged with a bump when a step fails, and the compass rose over it while
// the mouse is inside.
// The automap panel owns it (as a child window), places it and steps its
// animation from the panel's own 20 ms callback; the renderer never joins
// the animation list itself.
// GUI thread only. The renderer owns its map picture and its queue.

#include <string>

#include "automap_cell_size_bounds.h"
#include "automap_grid.h"
#include "automap_motion.h"
#include "automap_update_queue.h"
#include "vorn_embedded_window.h"

// n made odd (bit 0 set) and held to the bounds of automap_cell_size_bounds.h.
int automap_clamp_cell_size(int n);

class vorn_automap_renderer : public vorn_embedded_window {
public:
  vorn_automap_renderer(wxWindow* parent, wxWindowID id, const wxString& name);
  ~vorn_automap_renderer() override;

  // Embedded-window slots.
  void layout(bool resized) override;
  void repaint_internal(vorn_bitmap& bitmap) override;

  // Cell size; every change is stored in the configuration.
  void set_cell_size(int n);
  void grow_cells();
  void shrink_cells();
  int cell_size() const { return motion_.cell_size; }
  // 18 c + 3: the width and height of the visible square.
  int view_size() const { return view_size_; }
  // 23 c: the map picture is one pixel more each way.
  int map_size() const { return map_size_; }

  // The "map" tag: displayed at once while the map rests, else queued.
  void map_data(const char* data, int length);
  void queue_socket_data(const char* data, int length);
  void display_socket_data(const char* data);
  bool show_next_queued();
  // One 20 ms step of the slide, the transition and the queue.
  void animate_step();
  // The "walkfail" tag.
  void walk_fail(const char* data);
  // Back to an empty map with nothing waiting (on disconnect); the compass
  // hover ends too, so it does not come back at the next login.
  void clear_map();
  void clear_grid();
  bool is_animating() const { return motion_.moving(); }
  void free_queue() { queue_.clear(); }
  // Rebuilds the map picture from the grid.
  void redraw();

  // The "dirs" tag's exits, drawn at the next repaint.
  void set_exits(int mask) { exits_mask = mask; }

  int hit_test(int x, int y) const;
  void on_mouse(wxMouseEvent& event);
  void on_focus(wxFocusEvent& event);

  const automap_motion& motion() const { return motion_; }
  automap_motion& motion() { return motion_; }
  const automap_grid& grid() const { return grid_; }
  const vorn_bitmap& picture() const { return *picture_; }
  int queued() const { return queue_.size(); }

  int exits_mask = 0;
  int hover = 0;
  int hovered_direction = 0;

private:
  void apply_cell_size();
  bool playing() const;

  automap_motion motion_;
  automap_grid grid_;
  automap_update_queue queue_;
  int view_size_ = 0;
  int map_size_ = 0;
  vorn_bitmap* picture_ = nullptr;

  wxDECLARE_EVENT_TABLE();
};

/*
 * Renders the automap. Map data from the socket is parsed into grid_, and draw_map_passes paints
 * the whole grid into the off-screen picture_, whose size follows the cell size. repaint_internal
 * copies the part of picture_ around the centre, shifted by motion_'s offsets, then adds the
 * player's diamond and, while hovered, the compass. While motion_ is moving, new updates wait in
 * queue_; animate_step, called from the panel's animation tick, shows the next one each time a
 * movement ends.
 */
#include "vorn_automap_renderer.h"

#include "automap_compass.h"
#include "automap_passes.h"
#include "automap_terrain.h"
#include "vorn_display_hooks.h"
#include "vorn_random.h"

int automap_clamp_cell_size(int n)
{
  // Forces the size odd before clamping: 8 becomes 9. grow_cells and shrink_cells step by 2 from
  // there.
  n |= 1;
  if (n < AUTOMAP_MIN_CELL_SIZE)
    return AUTOMAP_MIN_CELL_SIZE;
  if (n > AUTOMAP_MAX_CELL_SIZE)
    return AUTOMAP_MAX_CELL_SIZE;
  return n;
}

wxBEGIN_EVENT_TABLE(vorn_automap_renderer, vorn_embedded_window)
  EVT_SET_FOCUS(vorn_automap_renderer::on_focus)
  EVT_MOUSE_EVENTS(vorn_automap_renderer::on_mouse)
wxEND_EVENT_TABLE()

vorn_automap_renderer::vorn_automap_renderer(wxWindow* parent, wxWindowID id, const wxString& name)
    : vorn_embedded_window(parent, id, name, wxDefaultPosition, wxSize(20, 20), wxBORDER_NONE)
{
  motion_.cell_size = automap_clamp_cell_size(display_hooks().GetAutomapSize());
  apply_cell_size();
}

vorn_automap_renderer::~vorn_automap_renderer() { delete picture_; }

void vorn_automap_renderer::layout(bool) {}

bool vorn_automap_renderer::playing() const { return display_hooks().login_state() == 2; }

void vorn_automap_renderer::apply_cell_size()
{
  const int c = motion_.cell_size;
  // Example: a cell size of 7 gives a view of 129 pixels. The picture covers every grid cell plus
  // one pixel.
  view_size_ = 18 * c + 3;
  // The clamped size is written back to the hooks' setting.
  display_hooks().SetAutomapSize(c);
  map_size_ = AUTOMAP_CELLS * c;
  // The old picture is freed and a blank one made. set_cell_size then repaints it.
  delete picture_;
  picture_ = new vorn_bitmap(map_size_ + 1, map_size_ + 1);
  picture_->Clear(vorn_color_black);
}

void vorn_automap_renderer::set_cell_size(int n)
{
  motion_.cell_size = automap_clamp_cell_size(n);
  apply_cell_size();
  redraw();
}

void vorn_automap_renderer::grow_cells() { set_cell_size(motion_.cell_size + 2); }

void vorn_automap_renderer::shrink_cells() { set_cell_size(motion_.cell_size - 2); }

void vorn_automap_renderer::map_data(const char* data, int length)
{
  // Updates that arrive during a movement are kept with their length and shown later, in order.
  if (motion_.moving())
    queue_socket_data(data, length);
  else
    display_socket_data(data);
}

void vorn_automap_renderer::queue_socket_data(const char* data, int length) { queue_.push(data, length); }

void vorn_automap_renderer::display_socket_data(const char* data)
{
  // Any running movement is stopped first. The new grid is drawn before the movement for its
  // scroll letter begins.
  motion_.stop();
  const automap_update update = parse_map_update(data, grid_);
  motion_.mode = update.mode;
  redraw();
  motion_.begin_update(update.scroll_letter, update.mode);
}

bool vorn_automap_renderer::show_next_queued()
{
  std::string update;
  if (!queue_.pop(&update))
    return false;
  display_socket_data(update.c_str());
  return true;
}

void vorn_automap_renderer::animate_step()
{
  if (!motion_.active)
    return;
  // advance receives a random value from 1 to 3 on every tick.
  motion_.advance(vorn_random_1_to_n(3));
  refresh_window(this);
  if (!motion_.moving()) {
    // When a movement ends, the next queued update is shown, and settle learns whether one was
    // shown and how many remain.
    const bool displayed = show_next_queued();
    motion_.settle(displayed, queue_.size());
  }
}

void vorn_automap_renderer::walk_fail(const char* data)
{
  if (motion_.walk_fail(data))
    display_hooks().play_bump_sound();
}

void vorn_automap_renderer::clear_grid()
{
  motion_.stop();
  grid_.clear();
}

void vorn_automap_renderer::clear_map()
{
  clear_grid();
  queue_.clear();
  hover = 0;
  hovered_direction = 0;
  redraw();
  // The backlog is zeroed last, after redraw has run.
  motion_.backlog = 0;
}

void vorn_automap_renderer::redraw()
{
  picture_->Clear(vorn_color_black);
  // active is cleared while the passes draw and set to 1 afterwards, so every redraw leaves motion
  // active.
  motion_.active = 0;
  if (playing())
    draw_map_passes(*picture_, grid_, motion_.cell_size);
  motion_.active = 1;
  refresh_window(this);
}

void vorn_automap_renderer::repaint_internal(vorn_bitmap& bitmap)
{
  bitmap.Clear(vorn_color_black);
  if (!playing())
    return;
  // a is the view's centre pixel and b is half a cell.
  const int a = view_size_ / 2;
  const int c = motion_.cell_size, b = c / 2;
  const int t = motion_.transition;
  if (t != 0) {
    // The area-change square: an outline three pixels thick, t cells out.
    for (int i = 0; i < 3; ++i) {
      // Example: with a 64, c 7 and t 2, the outer square runs from 50 to 78. Each pass moves one
      // pixel inwards, and the + 1 closes the bottom-right corner.
      const int d = a + i - t * c, e = a + t * c - i;
      bitmap.DrawLine(d, d, e, d, vorn_color_white);
      bitmap.DrawLine(d, d, d, e, vorn_color_white);
      bitmap.DrawLine(d, e, e + 1, e, vorn_color_white);
      bitmap.DrawLine(e, d, e, e + 1, vorn_color_white);
    }
    return;
  }
  // Places the picture's centre at (a, a), less the scroll offsets and one pixel.
  bitmap.DrawBitmapIgnoreAlpha(*picture_, a - map_size_ / 2 - motion_.offset_x - 1,
                               a - map_size_ / 2 - motion_.offset_y - 1);
  // The player's diamond: white, or the complement of a light room's fill
  // so it stays visible on it.
  vorn_rgb diamond = vorn_color_white;
  if (grid_.room_present(AUTOMAP_CENTRE, AUTOMAP_CENTRE)) {
    const vorn_rgb fill = terrain_colors(grid_.value(AUTOMAP_CENTRE, AUTOMAP_CENTRE, ROOM_TERRAIN)).fill;
    // Each channel of 176 or more becomes 0, and each lower one becomes 255. Example: a fill of
    // (200, 100, 40) gives (0, 255, 255).
    diamond = {fill.red >= 176 ? 0 : 255, fill.green >= 176 ? 0 : 255, fill.blue >= 176 ? 0 : 255};
  }
  // Two outlines with radii b and b - 1 make the diamond two pixels thick. A cell of 7 gives radii
  // 3 and 2.
  for (int r = b; r >= b - 1; --r) {
    bitmap.DrawLine(a, a - r, a + r, a, diamond);
    bitmap.DrawLine(a + r, a, a, a + r, diamond);
    bitmap.DrawLine(a, a + r, a - r, a, diamond);
    bitmap.DrawLine(a - r, a, a, a - r, diamond);
  }
  if (hover)
    draw_compass(bitmap, view_size_, exits_mask, hovered_direction);
}

int vorn_automap_renderer::hit_test(int x, int y) const
{
  return compass_hit_test(view_size_, motion_.cell_size, x, y);
}

void vorn_automap_renderer::on_mouse(wxMouseEvent& event)
{
  // Outside play nothing is drawn or sent; only leaving the window clears the hover.
  if (!playing()) {
    // A hover that outlives the game would bring the compass back at the
    // next login without the mouse being there.
    if (event.Leaving())
      hover = 0;
    return;
  }
  const int d = hit_test(event.GetX(), event.GetY());
  // Entering or leaving sets hover and the direction under the mouse, then repaints.
  if (event.Entering() || event.Leaving()) {
    hover = event.Entering() ? 1 : 0;
    hovered_direction = d;
    refresh_window(this);
    return;
  }
  if (event.LeftDown()) {
    // A left click on a compass direction sends that direction's word as a user command.
    if (const char* word = compass_direction_word(d))
      display_hooks().process_input_command(word, 1, COMMAND_FROM_USER);
  }
  // A repaint is requested only when the mouse moves onto a different direction.
  if (d != hovered_direction) {
    hovered_direction = d;
    refresh_window(this);
  }
}

void vorn_automap_renderer::on_focus(wxFocusEvent& event)
{
  if (!display_hooks().transfer_focus_main(this))
    event.Skip();
}

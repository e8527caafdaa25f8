/*
 * Builds a popup window and its toggle button for each "window_create" tag, restoring a stored
 * position and client size or else sizing by the tag's columns and rows. Buttons live in two
 * lists, both newest first; for_each_button walks normal ones then menu-only ones, the order
 * toggle_nth counts in and find_window searches. Only normal buttons are shown, laid out and
 * flashed in the row. clear saves every window's geometry before deleting the buttons, which in
 * turn destroy their windows.
 */
#include "vorn_popup_manager.h"

#include "dconfig.h"
#include "popup_geometry_bounds.h"
#include "vorn_ansi_display.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_popup_button.h"
#include "vorn_popup_window.h"
#include "vorn_text_utils.h"
#include "window_create_data.h"

#include <algorithm>
#include <cstring>

template <typename F>
void vorn_popup_manager::for_each_button(F f) const
{
  for (vorn_popup_button* b : normal_)
    f(b);
  for (vorn_popup_button* b : menu_only_)
    f(b);
}

vorn_popup_manager::vorn_popup_manager(wxWindow* parent, wxMenuBar* menu_bar, int screen_width,
                                       int screen_height)
    : vorn_button_panel(parent), screen_width(screen_width), screen_height(screen_height), menu_(menu_bar)
{
}

vorn_popup_manager::~vorn_popup_manager() { delete_buttons(); }

void vorn_popup_manager::create_window(const char* data)
{
  window_create_data tag;
  if (const char* error = parse_window_create(data, &tag)) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("%s", error);
    return;
  }
  if (find_window(tag.name))
    return;
  // The limit counts both lists; a window over it is logged at debug level above 1 and not made.
  if (normal_.size() + menu_only_.size() >= POPUP_WINDOW_LIMIT) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("Warning in vorn_popup_manager::create_window(), too many windows, '%s' not made.\n",
                               vorn_log_quote(tag.name).text());
    return;
  }
  auto* window = new vorn_popup_window(parent, wxID_ANY, tag.title);
  // The unary plus turns the enumerator into an int, so std::clamp sees one argument type.
  window->max_width = std::clamp(screen_width, 1, +POPUP_SCREEN_LIMIT);
  window->max_height = std::clamp(screen_height, 1, +POPUP_SCREEN_LIMIT);
  popup_window_geometry g;
  DConfig::GetPopupWindowGeometry(&g, tag.name);
  clamp_popup_geometry(g);
  // Columns and rows always come from the tag, not the stored entry.
  g.columns = tag.columns;
  g.rows = tag.rows;
  // The saved size is the client area: restoring it as such keeps the
  // window from shrinking by its decorations every session.
  if (g.width != 0)
    window->set_client_size(g.width, g.height);
  else
    window->set_size_in_chars(g.columns, g.rows);
  window->set_command(tag.command);
  vorn_ansi_display* display = window->display;
  display->text_control().top_anchored = 1;
  display->bordered = 0;
  display->lock_disabled = 1;
  display->force_layout();
  window->Move(g.x, g.y);
  // Writes the entry back with the tag's columns and rows, which reset_positions later sizes by.
  DConfig::SetPopupWindowGeometry(g);
  if (tag.noscroll)
    display->show_scrollbar(0);
  if (tag.nowrap)
    display->set_wrap(0);

  auto* button = new vorn_popup_button(parent, window, this);
  button->set_label(tag.name);
  window->button = button;
  menu_.add(button);
  if (tag.menuonly) {
    // Inserted at the front, so the newest window comes first in its list.
    menu_only_.insert(menu_only_.begin(), button);
    button->Hide();
  } else {
    normal_.insert(normal_.begin(), button);
    button->Show(shown != 0);
    layout();
  }
}

vorn_popup_window* vorn_popup_manager::find_window(const char* name) const
{
  if (!name)
    return nullptr;
  // Names are stored cut; a lookup cuts the same way.
  char stored[POPUP_NAME_SIZE];
  copy_cut(stored, sizeof stored, name);
  vorn_popup_window* found = nullptr;
  // First match wins, normal buttons before menu-only ones.
  for_each_button([&](vorn_popup_button* b) {
    if (!found && std::strcmp(b->label(), stored) == 0)
      found = b->target;
  });
  return found;
}

vorn_ansi_display* vorn_popup_manager::find_display(const char* name) const
{
  vorn_popup_window* window = find_window(name);
  return window ? window->display : nullptr;
}

void vorn_popup_manager::toggle_nth(int n)
{
  if (n < 1)
    return;
  vorn_popup_button* chosen = nullptr;
  int i = 0;
  for_each_button([&](vorn_popup_button* b) {
    // With two normal buttons, n = 3 picks the newest menu-only one; an n past both lists picks
    // nothing.
    if (++i == n)
      chosen = b;
  });
  if (chosen)
    chosen->toggle_state();
}

void vorn_popup_manager::menu_item_chosen(int id)
{
  if (id == POPUP_MENU_RESET_ID) {
    reset_positions();
    return;
  }
  if (vorn_popup_button* b = menu_.button_of(id))
    b->toggle_state();
}

void vorn_popup_manager::save_positions()
{
  for_each_button([](vorn_popup_button* b) {
    if (!b->target)
      return;
    popup_window_geometry g;
    // Read first so fields this loop does not set, such as columns and rows, stay as stored.
    DConfig::GetPopupWindowGeometry(&g, b->label());
    const wxPoint at = b->target->GetPosition();
    const wxSize size = b->target->GetClientSize();
    g.x = clamp_popup_position(at.x);
    g.y = clamp_popup_position(at.y);
    g.width = clamp_popup_extent(size.GetWidth());
    g.height = clamp_popup_extent(size.GetHeight());
    DConfig::SetPopupWindowGeometry(g);
  });
}

void vorn_popup_manager::reset_positions()
{
  for_each_button([](vorn_popup_button* b) {
    if (!b->target)
      return;
    popup_window_geometry g;
    DConfig::GetPopupWindowGeometry(&g, b->label());
    b->target->Move(48, 48);
    b->target->set_size_in_chars(g.columns, g.rows);
    // A zero width makes the next create_window size the window by characters again.
    g.x = g.y = g.width = g.height = 0;
    DConfig::SetPopupWindowGeometry(g);
  });
}

void vorn_popup_manager::delete_buttons()
{
  // The menu forgets the buttons before they go.
  menu_.reset();
  // Deleting a button also destroys its window through the button's destructor.
  for_each_button([](vorn_popup_button* b) { delete b; });
  normal_.clear();
  menu_only_.clear();
}

void vorn_popup_manager::clear()
{
  // Saved first: saving reads each window's position and size, which deleting destroys.
  save_positions();
  delete_buttons();
}

void vorn_popup_manager::set_font(vorn_glyph_font* font)
{
  for_each_button([font](vorn_popup_button* b) { b->set_font(font); });
}

void vorn_popup_manager::flash_buttons()
{
  for (vorn_popup_button* b : normal_)
    b->start_flash();
}

void vorn_popup_manager::show(bool flag)
{
  for (vorn_popup_button* b : normal_)
    b->Show(flag);
}

void vorn_popup_manager::layout()
{
  // Square buttons four pixels apart: at h = 30 the side is 23 and button i starts at x + 4 + 27
  // i; a row under 8 pixels gives 1-pixel buttons.
  const int d = h < 8 ? 1 : h - 7;
  int i = 0;
  for (vorn_popup_button* b : normal_)
    b->set_size(x + 4 + i++ * (d + 4), y + 4, d, d);
}

void vorn_popup_manager::restyle()
{
  for_each_button([](vorn_popup_button* b) { b->build_bitmaps(); });
}

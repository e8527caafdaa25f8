#pragma once
// The server's popup windows: "window_create" defines one (made once per
// connection, hidden until opened), each gets a toggle button in the popup
// row (unless it is menu-only) and an item in the "&Popups" menu. Positions
// and client sizes are kept per character in the configuration and restored
// when the server defines a window of the same name again.
// GUI thread only. The manager owns its buttons (toolkit children of the main
// window that it deletes itself), each button its window; the menu belongs
// to the manager too.

#include "vorn_button_panel.h"
#include "vorn_popup_menu.h"

#include <vector>

class vorn_ansi_display;
class vorn_glyph_font;
class vorn_popup_button;
class vorn_popup_window;

class vorn_popup_manager : public vorn_button_panel {
public:
  // The screen size is the one measured at start-up: windows opened off it
  // come back to 48 on the offending axis.
  vorn_popup_manager(wxWindow* parent, wxMenuBar* menu_bar, int screen_width, int screen_height);
  ~vorn_popup_manager() override;

  void create_window(const char* data);
  vorn_popup_window* find_window(const char* name) const;
  vorn_ansi_display* find_display(const char* name) const;
  // Ctrl+1 .. Ctrl+0: the n-th window, normal ones (newest first) before
  // menu-only ones.
  void toggle_nth(int n);
  // Menu ids 94..109 toggle their window; 111 resets the positions.
  void menu_item_chosen(int id);
  void save_positions();
  void reset_positions();
  // Disconnect and exit: positions saved, every window and button gone.
  void clear();
  void set_font(vorn_glyph_font* font);
  void flash_buttons();

  void show(bool shown) override;
  void layout() override;
  void restyle() override;

  vorn_popup_menu& menu() { return menu_; }
  const std::vector<vorn_popup_button*>& normal_buttons() const { return normal_; }
  const std::vector<vorn_popup_button*>& menu_only_buttons() const { return menu_only_; }

  int screen_width;
  int screen_height;

private:
  template <typename F>
  void for_each_button(F f) const;
  void delete_buttons();

  std::vector<vorn_popup_button*> normal_;     // newest first
  std::vector<vorn_popup_button*> menu_only_;  // newest first
  vorn_popup_menu menu_;
};

#pragma once
// The main window's "&Popups" menu: "Not Connected" until the first popup
// window exists, then one check item per window (newest at the top, at most
// 16, ids 94 to 109) and "&Reset Window Positions" (id 111). Items are found
// by their ids, never by their labels, and a "&" in a window's name shows as
// itself.
// GUI thread only. The menu bar belongs to the main window; the buttons are
// borrowed from the popup manager, which resets the menu before deleting
// them.

class vorn_popup_button;
class wxMenuBar;

enum {
  POPUP_MENU_FIRST_ID = 94,
  POPUP_MENU_ITEM_LIMIT = 16,
  POPUP_MENU_NOT_CONNECTED_ID = 110,
  POPUP_MENU_RESET_ID = 111,
};

class vorn_popup_menu {
public:
  // A null bar: windows get no menu items (the manager works without).
  explicit vorn_popup_menu(wxMenuBar* bar) : bar_(bar) {}

  // Back to the lone, disabled "Not Connected".
  void reset();
  // The window's item; false (and logged) when 16 items exist already.
  bool add(vorn_popup_button* button);
  void check(vorn_popup_button* button, bool on);
  // The button whose item has this id, or null.
  vorn_popup_button* button_of(int id) const;
  int count() const { return count_; }

private:
  class wxMenu* find_menu() const;

  wxMenuBar* bar_;
  vorn_popup_button* buttons_[POPUP_MENU_ITEM_LIMIT] = {};
  int count_ = 0;
};

/*
 * Keeps the main window's "&Popups" menu in step with a table of up to 16 popup buttons, where
 * each item's id is POPUP_MENU_FIRST_ID plus the button's slot. reset empties the table and swaps
 * in a fresh menu that holds only the disabled placeholder. add removes that placeholder, adds the
 * reset item once and records the button. check and button_of map between buttons and ids through
 * the slot index. The menu is looked up by its title on every call, so a null bar or a missing
 * menu only skips the menu work.
 */
#include "vorn_popup_menu.h"

#include "server_text.h"
#include "vorn_debug_log.h"
#include "vorn_log.h"
#include "vorn_popup_button.h"

#include <wx/menu.h>

wxMenu* vorn_popup_menu::find_menu() const
{
  if (!bar_)
    return nullptr;
  // FindMenu matches the menu's title, so the menu must keep the label "&Popups" or every lookup
  // here fails.
  const int index = bar_->FindMenu("&Popups");
  return index == wxNOT_FOUND ? nullptr : bar_->GetMenu(static_cast<size_t>(index));
}

void vorn_popup_menu::reset()
{
  count_ = 0;
  for (vorn_popup_button*& b : buttons_)
    b = nullptr;
  if (!bar_)
    return;
  const int index = bar_->FindMenu("&Popups");
  if (index == wxNOT_FOUND)
    return;
  wxMenu* fresh = new wxMenu;
  fresh->Append(POPUP_MENU_NOT_CONNECTED_ID, "Not Connected");
  fresh->Enable(POPUP_MENU_NOT_CONNECTED_ID, false);
  // Replace hands back the old menu, which the bar no longer owns, so it is deleted here along
  // with all its items.
  delete bar_->Replace(static_cast<size_t>(index), fresh, "&Popups");
}

bool vorn_popup_menu::add(vorn_popup_button* button)
{
  wxMenu* menu = find_menu();
  if (menu) {
    if (menu->FindItem(POPUP_MENU_NOT_CONNECTED_ID))
      menu->Destroy(POPUP_MENU_NOT_CONNECTED_ID);
    if (!menu->FindItem(POPUP_MENU_RESET_ID)) {
      menu->AppendSeparator();
      menu->Append(POPUP_MENU_RESET_ID, "&Reset Window Positions");
    }
  }
  // The placeholder and the reset item are fixed up before this check, so a refused button still
  // leaves the menu in its connected form.
  if (count_ >= POPUP_MENU_ITEM_LIMIT) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("vorn_mw::add_popup_menu_item : too many popup windows!\n");
    return false;
  }
  // Slot 0 gets id 94 and slot 15 gets id 109, which stays below the placeholder's 110 and the
  // reset item's 111.
  const int id = POPUP_MENU_FIRST_ID + count_;
  buttons_[count_++] = button;
  if (menu)
    menu->InsertCheckItem(0, id, server_text_to_menu_label(button->label()));
  return true;
}

void vorn_popup_menu::check(vorn_popup_button* button, bool on)
{
  wxMenu* menu = find_menu();
  // Items are matched by slot id, not by menu position, because each insert at the top moves the
  // older items down.
  for (int i = 0; i < count_; ++i)
    if (buttons_[i] == button && menu && menu->FindItem(POPUP_MENU_FIRST_ID + i))
      menu->Check(POPUP_MENU_FIRST_ID + i, on);
}

vorn_popup_button* vorn_popup_menu::button_of(int id) const
{
  const int k = id - POPUP_MENU_FIRST_ID;
  // For example, id 96 gives slot 2, which is returned only while count_ is at least 3; the
  // placeholder and reset ids fall outside the range and give null.
  return k >= 0 && k < count_ ? buttons_[k] : nullptr;
}

// The "&Popups" menu's items: each of ids 94..109 toggles the window it was
// added for, 111 puts every window back at its start place and size.
#include "vorn_mw.h"
#include "vorn_popup_manager.h"

#define VORN_MW_POPUP_MENU_HANDLER(id, name) \
  void vorn_mw::name(wxCommandEvent&) { popup_manager->menu_item_chosen(id); }
VORN_MW_POPUP_MENU_HANDLERS(VORN_MW_POPUP_MENU_HANDLER)
#undef VORN_MW_POPUP_MENU_HANDLER

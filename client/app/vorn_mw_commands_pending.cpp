// STAND-INS for the "&Popups" menu's commands, which come with the popup
// windows. Every id is bound in the event table now; these do nothing yet.
#include "vorn_mw.h"


#define VORN_MW_PENDING_MENU_HANDLER(id, name) \
  void vorn_mw::name(wxCommandEvent&) {}
VORN_MW_POPUP_MENU_HANDLERS(VORN_MW_PENDING_MENU_HANDLER)
#undef VORN_MW_PENDING_MENU_HANDLER

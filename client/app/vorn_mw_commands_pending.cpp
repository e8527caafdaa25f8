// STAND-INS for the main window's menu commands, which a later piece builds.
// Every menu id is bound in the event table now; the handlers do nothing yet.
#include "vorn_mw.h"


#define VORN_MW_PENDING_MENU_HANDLER(id, name) \
  void vorn_mw::name(wxCommandEvent&) {}
VORN_MW_MENU_HANDLERS(VORN_MW_PENDING_MENU_HANDLER)
#undef VORN_MW_PENDING_MENU_HANDLER

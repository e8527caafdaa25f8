// STAND-INS for the main window's menu commands and its command processor,
// which later pieces build. Every menu id is bound in the event table now;
// the handlers do nothing yet, and the command processor only sends the line
// (no echo, no control commands).
#include "vorn_mw.h"

#include "vorn_clock.h"

void vorn_mw::process_input_command(const char* line, int)
{
  last_input_time = static_cast<int>(vorn_gettimeofday_seconds());
  send_command(line);
}

#define VORN_MW_PENDING_MENU_HANDLER(id, name) \
  void vorn_mw::name(wxCommandEvent&) {}
VORN_MW_MENU_HANDLERS(VORN_MW_PENDING_MENU_HANDLER)
#undef VORN_MW_PENDING_MENU_HANDLER

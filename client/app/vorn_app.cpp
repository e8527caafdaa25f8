#include "vorn_app.h"

#include "vorn_mw.h"

bool vorn_app::OnInit()
{
  vorn_mw* main_window = new vorn_mw();
  main_window->Show(true);
  return true;
}

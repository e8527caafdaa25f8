/*
 * display_hooks never returns null: without installed hooks it answers through the static quiet
 * default.
 */
#include "vorn_display_hooks.h"

namespace {
vorn_display_hooks quiet_hooks;
vorn_display_hooks* installed = &quiet_hooks;
}  // namespace

vorn_display_hooks& display_hooks()
{
  return *installed;
}

void set_display_hooks(vorn_display_hooks* hooks)
{
  installed = hooks ? hooks : &quiet_hooks;
}

// Stand-in definition; see vorn_pending_foundation.h.
#include "vorn_pending_foundation.h"

int vorn_in_system_call = 0;

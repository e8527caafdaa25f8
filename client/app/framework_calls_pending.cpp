/*
 * An iteration hook that does nothing, and a shutdown hook that flushes every C output stream and
 * returns 1.
 */
#include "framework_calls_pending.h"

#include <cstdio>

void pending_framework_iteration() {}

int pending_framework_shutdown()
{
  std::fflush(nullptr);
  return 1;
}

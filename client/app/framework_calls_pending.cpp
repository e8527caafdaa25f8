#include "framework_calls_pending.h"

#include "vorn_server_main.h"

void pending_framework_iteration() { vorn_server_main_loop_once(); }

int pending_framework_shutdown() { return vorn_server_main_shutdown(); }

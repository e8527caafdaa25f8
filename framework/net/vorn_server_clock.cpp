#include "vorn_server_clock.h"

int64_t vorn_server_clock_seconds = 0;
int64_t vorn_server_clock_useconds = 0;

#pragma once
// Stand-in declarations of foundation calls that are built on another
// branch; this header and its .cpp go away when that branch is merged.

#include <cstdint>

int64_t vorn_gettimeofday_seconds();
int64_t vorn_gettimeofday_useconds();
extern int vorn_in_system_call;

#pragma once
// STAND-IN until the date/time and string utilities land on this branch:
// declarations of the wall clock and the read-error hook. The definitions in
// vorn_clock_and_hook_standin.cpp are weak, so the real ones win once they
// are linked in; this header and that file then go away.

#include <cstdint>

int64_t vorn_gettimeofday_useconds();
void read_error_hook();

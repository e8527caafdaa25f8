#pragma once
// The bytes the C library's heap has handed out and not yet taken back:
// small pieces and separately mapped blocks alike. Differences of it measure
// what some work really took, allocator headers included. Any thread; it
// counts every thread's allocations.

#include <malloc.h>

#include <cstddef>

inline size_t heap_in_use()
{
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

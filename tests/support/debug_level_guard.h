#pragma once
// Sets the client debug level for the life of the object and puts back the
// level it found, however the test ends (a failed ASSERT returns early).
// The test's own thread only; nothing is owned but the saved level.

#include "vorn_log.h"

class debug_level_guard {
public:
  explicit debug_level_guard(int level) : saved_(vorn_debug_level.load()) { vorn_debug_level = level; }
  ~debug_level_guard() { vorn_debug_level = saved_; }
  debug_level_guard(const debug_level_guard&) = delete;
  debug_level_guard& operator=(const debug_level_guard&) = delete;

private:
  int saved_;
};

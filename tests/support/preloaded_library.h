#pragma once
// The environment that loads a library into a program under test before
// everything else (LD_PRELOAD), to set in child_process_options: a library
// that changes what the program sees (its clock, its forks). The test's own
// thread only.

#include <cstdlib>
#include <map>
#include <string>

inline std::map<std::string, std::string> environment_preloading(const std::string& library)
{
  // The library comes before a sanitizer build's runtime, which must allow
  // that.
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  return {{"LD_PRELOAD", library},
          {"ASAN_OPTIONS", std::string(asan_options ? asan_options : "") + ":verify_asan_link_order=0"}};
}

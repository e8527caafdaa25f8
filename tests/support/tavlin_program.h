#pragma once
// The built client program and the options its tests start it with. For the
// client's test programs (TAVLIN_BINARY_DIR locates the build). The test's
// own thread only.

#include "child_process.h"

#include <string>

inline const std::string tavlin_binary = TAVLIN_BINARY_DIR "/client/tavlin";

// The options every run of the client starts from: the program with no
// arguments, and leak checks off in the child. In sanitizer builds the
// toolkit's memory kept until exit would otherwise change the exit status.
inline child_process_options tavlin_program_options()
{
  child_process_options options;
  options.arguments = {tavlin_binary};
  options.set_environment["ASAN_OPTIONS"] = "detect_leaks=0";
  return options;
}

// The same, with `home` as HOME and `directory` as the working directory.
inline child_process_options tavlin_program_options(const std::string& home, const std::string& directory)
{
  child_process_options options = tavlin_program_options();
  options.set_environment["HOME"] = home;
  options.working_directory = directory;
  return options;
}

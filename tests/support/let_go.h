#pragma once
// For a command that a test holds at a point with a read from a named pipe
// (until the test has seen what it waits for): writes one line to the pipe
// at `path`, once the command has opened it, so that the command goes on.
// Test assertions check the write. The test's own thread only.

#include <string>

void let_go(const std::string& path);

#pragma once
// Reading a program's output through a FIFO up to a point, then no more:
// closing the FIFO there is how a test makes the program's reader go away
// at a moment it chose. Any thread.

#include <functional>
#include <string>

// Opens the FIFO at path for reading (waiting for its writer), reads it a
// byte at a time until enough(what was read so far) or its end, and closes
// it. False when it could not be opened.
bool read_fifo_until(const std::string& path, const std::function<bool(const std::string&)>& enough,
                     std::string* read_so_far);

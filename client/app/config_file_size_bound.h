#pragma once
// The largest settings or character file the client reads. What it writes
// stays far below: every text a file holds is bounded (at most 9999
// characters, each written as at most six), and so is every list (16 vote
// menu entries, 64 popup window records), which comes to well under 1 MiB.
// A larger file is no file of ours: reading it would only cost the time and
// memory of reading it, so it is refused unread.
// GUI thread only, like the configuration files.

#include <cstdio>
#include <string>

enum { CONFIG_FILE_SIZE_LIMIT = 4 * 1024 * 1024 };

// True when the open file at path holds more than CONFIG_FILE_SIZE_LIMIT
// bytes (or its size cannot be learned); the debug log says so at the
// starting level. The file is not read.
bool config_file_is_too_large(FILE* file, const std::string& path);

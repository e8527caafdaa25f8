#pragma once
// What text from a server or a file may become inside a line the client
// sends to the game. The server splits what it receives at every line feed,
// so a line end (or any other control byte) inside such a value would cut
// the line short and make the rest a command of its own, under whatever
// server the client talks to next. No state; any thread.

// One word of a line: at least one byte, each from 33 to 126 (no blank, no
// control byte, nothing beyond ASCII). Null is no word.
bool is_sendable_word(const char* text);
// A whole line: bytes from 32 to 126 only (the empty line included). Null
// is no line.
bool is_sendable_line(const char* text);
// The client identifier: one word (above) of at most UUID_LENGTH characters,
// all that the system file stores and reads back. Null is no identifier.
bool is_sendable_uuid(const char* text);

#pragma once
// Small text helpers: a '*' wildcard match, bounded copies (one that reports
// overflow, one that cuts quietly), and the keyword-list toggle behind the client's keyword
// commands. No state: any thread, on texts the caller owns.

// 1 when the whole text matches; '*' stands for any run of bytes, every
// other byte matches itself exactly.
int wildcard_match(const char* text, const char* pattern);
// Copies src with its NUL when it fits in size bytes (1); otherwise keeps
// what fits, logs, and returns 0.
int safe_strcpy(char* dest, const char* src, int size);
// Copies at most size - 1 bytes of text (up to its NUL; a null text counts
// as empty) and terminates; cutting is expected, so nothing is logged.
void copy_cut(char* dest, int size, const char* text);
// A control byte: below a blank, or DEL. A server's text never reaches a
// file name, a label or the screen with one raw, since it would move the
// caret, ring, or end a line where the server chose.
inline bool is_control_byte(unsigned char c) { return c < 32 || c == 127; }
// Whether any byte of the NUL-terminated text is a control byte.
bool has_control_byte(const char* text);
// Toggles a keyword in a malloc-held list of blank-separated words (the
// word "NULL" deletes the list) and returns the message for the user.
const char* add_remove_keyword_line(const char* word, char** list);

#pragma once
// Readers of the line-oriented tagged text files: each reads with fgetc from
// the file's current position and keeps no state of its own, so any thread
// may use them on a file it owns. Lengths returned are the stored length + 1
// (0 means nothing was there to read).

#include <cstdio>

// The rest of the line, up to LF, CR, NUL or the end of the file.
int fget_line(FILE* file, char* buf, int size);
// The tag word after the next '#'.
int fget_tag(FILE* file, char* tag, int size);
// The rest of the line after the next '#'.
int fget_hash_line(FILE* file, char* buf, int size);
// Text up to a ';' (which may be lines away).
int fget_long(FILE* file, char* buf, int size);
// A value ended by a lone '~'; "~X" (X upper-case) and "~~" stay in it.
int fget_tilde_string(FILE* file, char* buf, int size);
// Text after one skipped character, up to a ';'.
int fget_semicolon_string(FILE* file, char* buf, int count);
// Up to 12 numbers from the current line; the number read.
int fget_block(FILE* file, int values[12]);
int fget_dblock(FILE* file, double values[12]);
// Reads one line; 1 when it begins with prefix (exact case).
int fget_line_has_prefix(FILE* file, const char* prefix);
int has_prefix(const char* text, const char* prefix);

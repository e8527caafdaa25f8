#pragma once
// Small text helpers shared by the HTTP engine's parsers and writers.
// No state; any thread.

#include "vorn_fixed_string.h"

// The protocol's white space within a line: a blank or a tab, never a line
// end.
inline bool vorn_http_is_blank(int c) { return c == ' ' || c == '\t'; }
// A character a token (a header's name, say) may hold: a letter, a
// digit or one of !#$%&'*+-.^_`|~. Never a blank, a separator such as ':'
// or ',', a control byte or a byte above 127.
bool vorn_http_is_token_char(int c);
// Cuts the next element off a comma-separated list, in place, its blanks
// and tabs trimmed; *cursor moves past it, to null after the last element.
// Null once the list is used up; an element may be empty.
char* vorn_http_next_list_element(char** cursor);
// Copies at most size - 1 bytes of text (up to its NUL) and terminates.
void vorn_http_copy_cut(char* dest, int size, const char* text);
// Copies the first word of text (ended by NUL, blank, TAB or LF), cut to
// size - 1 bytes; returns its full length.
int vorn_http_copy_word(char* dest, int size, const char* text);
// Appends text with every CR and LF left out, so that caller data can never
// end a header line early or add one of its own.
void vorn_http_append_one_line(vorn_fixed_string& out, const char* text);
// Appends a number in decimal or hexadecimal.
void vorn_http_append_int(vorn_fixed_string& out, const char* format, int value);
// Appends a request's Host value: the host, then ':' and the port unless
// the port is the scheme's own (80, or 443 with TLS), which a Host leaves
// out. A host on another port serves what is asked of that port, so its
// name alone could name another site.
void vorn_http_append_host_field(vorn_fixed_string& out, const char* host, int port, int tls);
// Replaces every ',' and ';' by a blank.
void vorn_http_commas_to_blanks(char* text);

#pragma once
// Matching blank-separated words inside NUL-terminated 8-bit texts, in
// place and without copies. Words are separated by blank, TAB and line feed
// only; case is folded for A-Z only; a word of 400 or more characters never
// matches. A function that takes a word looks at the first word of its
// text, from its first byte. No state: any thread, on texts the caller owns.

enum { VORN_WORD_LIMIT = 400 };

inline bool vorn_is_word_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }
inline bool vorn_is_word_end(char c) { return c == 0 || vorn_is_word_separator(c); }

int word_eq_nocase(const char* a, const char* b);
int same_word(const char* a, const char* b);
int is_abbrev(const char* word, const char* full);
int is_abbrev_min(const char* word, const char* full, int minimum);
const char* next_arg(const char* text);
const char* next_arg_eol(const char* text);
const char* last_arg(const char* text);
int is_number_arg(const char* text, int* value);

int word_in_list(const char* word, const char* list);
int is_word_in_list(const char* word, const char* list);
int list_word_in(const char* list, const char* word);
int all_words_in_list(const char* list, const char* words);
int is_abbrev_of_any(const char* list, const char* word);
int is_abbrev_of_any_safe(const char* list, const char* word);
int all_words_abbrev_in_list(const char* list, const char* words);
int is_abbrev_in_list(const char* word, const char* list, int minimum);
int keyword_match_skip_colour(const char* text, const char* keywords);

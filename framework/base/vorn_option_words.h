#pragma once
// Option words inside argument texts ("-force", "--force", abbreviations)
// and removing them. Built on the word rules of vorn_words.h. No state:
// any thread, on texts and buffers the caller owns.

#include "vorn_fixed_string.h"

// Flags of extract_option: where the option may stand, and whether a typed
// abbreviation counts.
enum {
  VORN_OPTION_FIRST_WORD = 1,
  VORN_OPTION_LAST_WORD = 2,
  VORN_OPTION_ANYWHERE = 4,
  VORN_OPTION_ABBREVIATION = 8,
};

int option_word_matches(const char* word, const char* option, int flags);
int extract_option(const char* args, vorn_fixed_string* out, const char* option, int flags);
int get_option_value(const char* args, vorn_fixed_string* out, const char* option, int flags);
const char* strip_option(const char* args, vorn_fixed_string* out, const char* option, int* found);
const char* extract_force_option(const char* args, vorn_fixed_string* out, int* found);
int dash_option_eq(const char* option, const char* word);
void remove_option_words(const char* text, vorn_fixed_string* out, const char* options);

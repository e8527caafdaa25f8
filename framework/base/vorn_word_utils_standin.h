#pragma once
// STAND-IN until the word utilities land on this branch: declarations of the
// two word functions the XML reader and the tagged-file reader call. The
// definitions in vorn_word_utils_standin.cpp are weak, so the real ones win
// once they are linked in; this header and that file then go away.

int same_word(const char* a, const char* b);
int is_number_arg(const char* text, int* value);

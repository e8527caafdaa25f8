#pragma once
// Breaks an F-key label into the two lines a small square button shows:
// line 1 ends after the last whole word that fits (or cuts a first word
// that is too wide by itself), line 2 takes what follows as far as it fits.
// The measure is given by the caller, so the rule runs without a font.
// Any thread; no state.

#include <functional>
#include <string>

// How many leading characters of a text fit the button's width: 0 for an
// empty text, otherwise at least 1.
typedef std::function<int(const char* text)> label_fit;

struct fkey_label_lines {
  std::string line1;
  std::string line2;
};

enum { FKEY_LINE2_MAX = 98, FKEY_LINE_MAX = 5999 };

fkey_label_lines wrap_fkey_label(const char* label, const label_fit& fit);

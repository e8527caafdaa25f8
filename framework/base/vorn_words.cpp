/*
 * Implements the word matching of vorn_words.h by scanning texts in place. skip_separators and
 * skip_word step over blanks and over one word, and any_word builds every list function on them by
 * visiting each word's start until a test succeeds. Whole-word tests go through word_eq_nocase and
 * prefix tests through is_abbrev, so the list functions share their case folding and 400-character
 * limit. The argument functions walk the same way, except next_arg_eol, which splits only at
 * blanks and stops at a line feed.
 */
#include "vorn_words.h"

#include "vorn_log.h"

#include <climits>
#include <cstdlib>

namespace {

inline char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool is_alnum(char c) { return is_digit(c) || is_upper(c) || (c >= 'a' && c <= 'z'); }

const char* skip_separators(const char* p)
{
  while (vorn_is_word_separator(*p))
    ++p;
  return p;
}

const char* skip_word(const char* p)
{
  while (!vorn_is_word_end(*p))
    ++p;
  return p;
}

// Calls visit(word) for each word of a list until it returns true.
template <typename visitor>
bool any_word(const char* list, visitor visit)
{
  for (const char* p = skip_separators(list); *p; p = skip_separators(skip_word(p)))
    if (visit(p))
      return true;
  return false;
}

}  // namespace

int word_eq_nocase(const char* a, const char* b)
{
  if (!a || !b)
    return 0;
  // Gives up after VORN_WORD_LIMIT characters with no end reached on both sides, so a word of 400
  // or more characters matches nothing, not even itself.
  for (int i = 0; i < VORN_WORD_LIMIT; ++i) {
    bool end_a = vorn_is_word_end(a[i]);
    bool end_b = vorn_is_word_end(b[i]);
    if (end_a || end_b)
      return end_a && end_b ? 1 : 0;
    if (fold(a[i]) != fold(b[i]))
      return 0;
  }
  return 0;
}

int same_word(const char* a, const char* b) { return word_eq_nocase(a, b); }

// Returns the length of word when it is a case-folded prefix of full, and 0 otherwise; an empty
// word gives 0. For example, "nor" against "north" gives 3, but "northx" fails at full's NUL.
int is_abbrev(const char* word, const char* full)
{
  if (!word || !full)
    return 0;
  int i = 0;
  for (; !vorn_is_word_end(word[i]); ++i) {
    if (i >= VORN_WORD_LIMIT - 1)
      return 0;
    if (fold(word[i]) != fold(full[i]))
      return 0;
  }
  return i;
}

int is_abbrev_min(const char* word, const char* full, int minimum)
{
  int matched = is_abbrev(word, full);
  // A prefix shorter than minimum still counts when it is the whole of full's word: with minimum
  // 3, "no" matches "no" but not "north".
  if (matched == 0 || minimum <= 0 || matched >= minimum)
    return matched;
  return vorn_is_word_end(full[matched]) ? matched : 0;
}

// Skips leading separators, the first word and the separators after it. The result is the start of
// the second word, so " go north" gives "north", or null when there is no second word.
const char* next_arg(const char* text)
{
  if (!text) {
    log_string("Error in next_arg(), NULL pointer passed in.", VORN_LOG_VERBOSE, VORN_FAC_GENERAL);
    return nullptr;
  }
  const char* p = skip_separators(text);
  if (!*p)
    return nullptr;
  p = skip_separators(skip_word(p));
  return *p ? p : nullptr;
}

// Only blanks separate here, so a TAB belongs to a word, and a line feed ends the text:
// "go\nnorth" gives null.
const char* next_arg_eol(const char* text)
{
  if (!text) {
    log_string("Error in next_arg_eol(), NULL pointer passed in.", VORN_LOG_VERBOSE, VORN_FAC_GENERAL);
    return nullptr;
  }
  auto line_end = [](char c) { return c == 0 || c == '\n'; };
  const char* p = text;
  while (*p == ' ')
    ++p;
  if (line_end(*p))
    return nullptr;
  while (!line_end(*p) && *p != ' ')
    ++p;
  while (*p == ' ')
    ++p;
  return line_end(*p) ? nullptr : p;
}

// The start of the last word, or text itself when it holds at most one word, leading separators
// included.
const char* last_arg(const char* text)
{
  if (!text) {
    log_string("Error in last_arg(), NULL pointer passed in.", VORN_LOG_VERBOSE, VORN_FAC_GENERAL);
    return nullptr;
  }
  const char* last = text;
  for (const char* p = next_arg(text); p; p = next_arg(p))
    last = p;
  return last;
}

int is_number_arg(const char* text, int* value)
{
  if (!text)
    return 0;
  // Only the first one or two characters are checked, and nothing is skipped in front: "12abc"
  // gives 12 and " 12" gives 0.
  if (!(is_digit(text[0]) || text[0] == '+' || (text[0] == '-' && is_digit(text[1]))))
    return 0;
  if (value) {
    long n = strtol(text, nullptr, 10);
    // Out-of-range numbers saturate instead of wrapping to the wrong sign.
    if (n > INT_MAX)
      n = INT_MAX;
    if (n < INT_MIN)
      n = INT_MIN;
    *value = static_cast<int>(n);
  }
  return 1;
}

// 1 when word equals some word of list, case folded: "North" in "east north" gives 1.
int word_in_list(const char* word, const char* list)
{
  if (!word || !list)
    return 0;
  return any_word(list, [word](const char* w) { return word_eq_nocase(word, w) != 0; }) ? 1 : 0;
}

int is_word_in_list(const char* word, const char* list) { return word_in_list(word, list); }

int list_word_in(const char* list, const char* word) { return word_in_list(word, list); }

// 1 only when words holds at least one word and each of them is in list; an empty or all-blank
// words gives 0.
int all_words_in_list(const char* list, const char* words)
{
  if (!list || !words || !*skip_separators(words))
    return 0;
  return any_word(words, [list](const char* w) { return !word_in_list(w, list); }) ? 0 : 1;
}

int is_abbrev_of_any(const char* list, const char* word)
{
  if (!list || !word)
    return 0;
  return any_word(list, [word](const char* w) { return is_abbrev(word, w) != 0; }) ? 1 : 0;
}

int is_abbrev_of_any_safe(const char* list, const char* word) { return is_abbrev_of_any(list, word); }

// Unlike all_words_in_list, a null words counts as all found, and an empty words also gives 1,
// since any_word finds no word that fails.
int all_words_abbrev_in_list(const char* list, const char* words)
{
  if (!words)
    return 1;
  if (!list)
    return 0;
  return any_word(words, [list](const char* w) { return !is_abbrev_of_any(list, w); }) ? 0 : 1;
}

// Each list word is tried with is_abbrev_min, so a short word matches only with minimum characters
// or when it is the whole list word.
int is_abbrev_in_list(const char* word, const char* list, int minimum)
{
  if (!word || !list)
    return 0;
  return any_word(list, [word, minimum](const char* w) { return is_abbrev_min(word, w, minimum) != 0; }) ? 1 : 0;
}

namespace {

// A word of a display text seen from its first letter or digit: other bytes
// in front go, and a colour code '~' + capital goes as a pair.
const char* skip_colour_prefix(const char* p)
{
  // For example, "~Rsword" is seen from "sword"; a '~' before anything but a capital is dropped on
  // its own.
  while (!vorn_is_word_end(*p) && !is_alnum(*p)) {
    if (*p == '~' && is_upper(p[1]))
      p += 2;
    else
      ++p;
  }
  return p;
}

}  // namespace

int keyword_match_skip_colour(const char* text, const char* keywords)
{
  if (!text || !keywords)
    return 0;
  // 1 only when each keyword is a prefix of some text word seen past its colour prefix; keywords
  // "sw" match text "a ~Rsword", and an empty keyword list gives 1.
  bool missing = any_word(keywords, [text](const char* keyword) {
    return !any_word(text, [keyword](const char* w) { return is_abbrev(keyword, skip_colour_prefix(w)) != 0; });
  });
  return missing ? 0 : 1;
}

/*
 * Text helpers that keep no state. The wildcard matcher anchors the piece before the first star at
 * the text's start and the last piece at its end. Two copies are bounded by the buffer size. A
 * keyword toggle rebuilds a malloc-held list in a fixed-size string and then swaps it in, freeing
 * the old list.
 */
#include "vorn_text_utils.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_words.h"

#include <cstdlib>
#include <cstring>

bool has_control_byte(const char* text)
{
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    if (is_control_byte(*p))
      return true;
  return false;
}

int wildcard_match(const char* text, const char* pattern)
{
  if (!text || !pattern)
    return 0;
  // The piece before the first star must start the text.
  const char* star = strchr(pattern, '*');
  if (!star)
    return strcmp(text, pattern) == 0 ? 1 : 0;
  size_t head = static_cast<size_t>(star - pattern);
  if (strncmp(text, pattern, head) != 0)
    return 0;
  const char* at = text + head;
  const char* piece = star;
  // Example: text "abXdeYg" and pattern "ab*de*g". The head "ab" matches and "de" is found at
  // index 3, so at moves to "Yg". The last piece "g" ends the text, so the result is 1.
  for (;;) {
    while (*piece == '*')
      ++piece;
    if (!*piece)
      return 1;  // a trailing star takes any rest
    const char* piece_end = strchr(piece, '*');
    size_t length = piece_end ? static_cast<size_t>(piece_end - piece) : strlen(piece);
    if (!piece_end) {
      // The last piece must end the text, after what matched so far.
      size_t left = strlen(at);
      // Checking left >= length first keeps at + left - length inside the remaining text before
      // memcmp reads it.
      return left >= length && memcmp(at + left - length, piece, length) == 0 ? 1 : 0;
    }
    // Pieces between stars match at their first occurrence.
    const char* found = nullptr;
    for (const char* p = at; *p && !found; ++p)
      if (strncmp(p, piece, length) == 0)
        found = p;
    if (!found)
      return 0;
    at = found + length;
    piece = piece_end;
  }
}

int safe_strcpy(char* dest, const char* src, int size)
{
  if (!dest) {
    log_string("Error in safe_strcpy(), NULL dest.", VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
    return 0;
  }
  if (size < 1) {
    log_string("Error in safe_strcpy(), dest too short.", VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
    return 0;
  }
  if (!src) {
    dest[0] = 0;
    log_string("Error in safe_strcpy(), NULL src.", VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
    return 0;
  }
  size_t length = strlen(src);
  // Both the text and its NUL fit when length < size, so a size of 5 takes texts of up to 4 bytes.
  if (length < static_cast<size_t>(size)) {
    memcpy(dest, src, length + 1);
    return 1;
  }
  memcpy(dest, src, static_cast<size_t>(size - 1));
  dest[size - 1] = 0;
  // The source is often a server's text (a tag's data): quoted.
  vorn_fixed_string line("Error in safe_strcpy(), src overflow. String was: ->");
  line.append(vorn_log_quote(src).text());
  line.append("<-");
  log_string(line.text, VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
  return 0;
}

void copy_cut(char* dest, int size, const char* text)
{
  // size must be at least 1, since dest[n] is written even when nothing is copied.
  int n = 0;
  if (text)
    while (n < size - 1 && text[n])
      ++n;
  if (n > 0)
    memcpy(dest, text, n);
  dest[n] = 0;
}

namespace {

char* copy_text(const vorn_fixed_string& text)
{
  char* copy = static_cast<char*>(malloc(strlen(text.text) + 1));
  if (copy)
    strcpy(copy, text.text);
  return copy;
}

void replace_list(char** list, char* fresh)
{
  free(*list);
  *list = fresh;
}

}  // namespace

const char* add_remove_keyword_line(const char* word, char** list)
{
  if (!list || !word) {
    log_string("Error in add_remove_keyword_line(), null dest?", VORN_LOG_BAD_CALL, VORN_FAC_GENERAL);
    return nullptr;
  }
  // "NULL" is matched without regard to case and removes the whole list, not one word.
  if (word_eq_nocase(word, "NULL")) {
    if (!*list)
      return "List is already empty.";
    replace_list(list, nullptr);
    return "List deleted.";
  }
  // Removal rebuilds the list from the remaining words joined by single blanks. A list left with
  // no words is freed and set to null rather than kept as an empty string.
  if (*list && word_in_list(word, *list)) {
    vorn_fixed_string kept;
    const char* w = *list;
    while (vorn_is_word_separator(*w))
      ++w;
    for (; w && *w; w = next_arg(w)) {
      if (word_eq_nocase(word, w))
        continue;
      if (kept.length > 0)
        kept.append_char(' ');
      for (const char* c = w; !vorn_is_word_end(*c); ++c)
        kept.append_char(*c);
    }
    replace_list(list, kept.length > 0 ? copy_text(kept) : nullptr);
    return "Keyword removed.";
  }
  vorn_fixed_string added;
  // Only the word's first token is added, cut to the fixed string's capacity, and it goes in front
  // of the existing list.
  for (const char* c = word; !vorn_is_word_end(*c) && added.length < VORN_FIXED_STRING_SIZE - 1; ++c) {
    added.text[added.length++] = *c;
    added.text[added.length] = 0;
  }
  if (*list) {
    added.append(" ");
    added.append(*list);
  }
  char* fresh = copy_text(added);
  // When the copy fails, the old list is left in place and untouched.
  if (!fresh) {
    log_string("Error in add_remove_keyword_line(), out of memory.", VORN_LOG_CRITICAL, VORN_FAC_GENERAL);
    return nullptr;
  }
  replace_list(list, fresh);
  return "Keyword added.";
}

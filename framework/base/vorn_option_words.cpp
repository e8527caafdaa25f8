/*
 * Finds an option word in an argument text and writes the text without that word into a caller's
 * buffer. extract_option looks for the word first, last or anywhere, as the flags allow, and tests
 * each candidate with option_word_matches. The other public functions clear the buffer and call it
 * with fixed flags. remove_option_words calls it until each listed option is gone.
 */
#include "vorn_option_words.h"

#include "vorn_words.h"

namespace {

// Copies of words stop at 5999 characters without marking an overflow.
void append_capped(vorn_fixed_string* out, char c)
{
  if (out->length < VORN_FIXED_STRING_SIZE - 1) {
    out->text[out->length++] = c;
    out->text[out->length] = 0;
  }
}

void append_word_capped(vorn_fixed_string* out, const char* word)
{
  for (; !vorn_is_word_end(*word); ++word)
    append_capped(out, *word);
}

const char* skip_word(const char* p)
{
  while (!vorn_is_word_end(*p))
    ++p;
  return p;
}

const char* skip_separators(const char* p)
{
  while (vorn_is_word_separator(*p))
    ++p;
  return p;
}

}  // namespace

// A dash option also matches a word with one more leading character, so "--force" matches
// "-force". Abbreviations go through is_abbrev_min with a minimum of 2.
int option_word_matches(const char* word, const char* option, int flags)
{
  if (!word || !option)
    return 0;
  bool abbreviations = (flags & VORN_OPTION_ABBREVIATION) != 0;
  if (option[0] == '-') {
    if (word[0] && word_eq_nocase(word + 1, option))
      return 1;
    if (abbreviations)
      return is_abbrev_min(word, option, 2) ? 1 : 0;
    return word_eq_nocase(word, option);
  }
  if (abbreviations)
    return is_abbrev(word, option) ? 1 : 0;
  return word_eq_nocase(word, option);
}

// Appends rather than clears, so callers empty out first. When the anywhere search finds nothing,
// it returns 0 and leaves the words copied so far in out.
int extract_option(const char* args, vorn_fixed_string* out, const char* option, int flags)
{
  if (!args || !out || !option)
    return 0;
  if ((flags & (VORN_OPTION_FIRST_WORD | VORN_OPTION_ANYWHERE)) && option_word_matches(args, option, flags)) {
    const char* rest = next_arg(args);
    if (rest)
      out->append(rest);
    return 1;
  }
  if (flags & (VORN_OPTION_LAST_WORD | VORN_OPTION_ANYWHERE)) {
    const char* last = last_arg(args);
    if (option_word_matches(last, option, flags)) {
      // Keep what stands before the last word, less the blanks between.
      const char* cut = last;
      while (cut > args && vorn_is_word_separator(cut[-1]))
        --cut;
      int start = out->length;
      out->append(args);
      // keep counts from where this call began appending. If the append stopped short at the size
      // cap, keep may lie past the end and nothing is cut.
      int keep = start + static_cast<int>(cut - args);
      if (keep < out->length && keep < VORN_FIXED_STRING_SIZE) {
        out->text[keep] = 0;
        out->length = keep;
      }
      return 1;
    }
  }
  if (flags & VORN_OPTION_ANYWHERE) {
    // Words before the match are copied with single spaces, and the text after it is copied as it
    // stands. So only separators before the match collapse.
    append_word_capped(out, args);
    for (const char* word = next_arg(args); word; word = next_arg(word)) {
      if (option_word_matches(word, option, flags)) {
        const char* rest = next_arg(word);
        if (rest) {
          append_capped(out, ' ');
          out->append(rest);
        }
        return 1;
      }
      append_capped(out, ' ');
      append_word_capped(out, word);
    }
    return 0;
  }
  return 0;
}

int get_option_value(const char* args, vorn_fixed_string* out, const char* option, int flags)
{
  out->clear();
  if (!args || !option)
    return 0;
  return extract_option(args, out, option, flags);
}

// Returns args when the option is absent and the shortened text after a removal. It returns
// nullptr for null or empty args or when nothing remains, and found tells these cases apart.
const char* strip_option(const char* args, vorn_fixed_string* out, const char* option, int* found)
{
  if (found)
    *found = 0;
  if (!args || !*args)
    return nullptr;
  out->clear();
  if (!option || !extract_option(args, out, option, VORN_OPTION_ANYWHERE | VORN_OPTION_ABBREVIATION))
    return args;
  if (found)
    *found = 1;
  return out->length > 0 ? out->text : nullptr;
}

// A last word "force" without a dash is tried first. Otherwise "-force", "--force" or an
// abbreviation standing anywhere is stripped.
const char* extract_force_option(const char* args, vorn_fixed_string* out, int* found)
{
  out->clear();
  if (args && extract_option(args, out, "force", VORN_OPTION_LAST_WORD)) {
    if (found)
      *found = 1;
    return out->text;
  }
  return strip_option(args, out, "-force", found);
}

// Dash counts must agree, except that a word with none may stand for a one-dash option. Then the
// option's name must begin the word, case included: "-force" equals "force" and "forced", but not
// "--force".
int dash_option_eq(const char* option, const char* word)
{
  if (!option || !word || option[0] != '-')
    return 0;
  int option_dashes = 0;
  while (option[option_dashes] == '-')
    ++option_dashes;
  int word_dashes = 0;
  while (word[word_dashes] == '-')
    ++word_dashes;
  if (word_dashes != option_dashes && !(word_dashes == 0 && option_dashes == 1))
    return 0;
  const char* o = option + option_dashes;
  const char* w = word + word_dashes;
  for (; *o && *o != ' '; ++o, ++w)
    if (*w != *o)
      return 0;
  return 1;
}

void remove_option_words(const char* text, vorn_fixed_string* out, const char* options)
{
  out->append(text);
  if (!options)
    return;
  for (const char* option = skip_separators(options); *option; option = skip_separators(skip_word(option))) {
    // Each pass removes one word, so this ends.
    for (;;) {
      // A fresh buffer each pass, since extract_option reads out->text while it writes. A failed
      // pass simply discards it.
      vorn_fixed_string shorter;
      if (!extract_option(out->text, &shorter, option, VORN_OPTION_ANYWHERE))
        break;
      *out = shorter;
    }
  }
}

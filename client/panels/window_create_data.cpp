/*
 * Parses the "window_create" tag's text into a window_create_data. The four required lines are
 * read one at a time with read_line, and each is stored into its field with copy_cut. A fifth,
 * optional line is then scanned word by word for flags. Parsing stops at the first line that has
 * no line feed and returns that line's message.
 */
#include "window_create_data.h"

#include "vorn_text_utils.h"
#include "vorn_words.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The longest line the tag's lines are read into.
enum { LINE_LIMIT = 5999 };

// One line from at: its text into line (cut at LINE_LIMIT), at moved past
// it. Returns whether a line feed ended it.
bool read_line(const char*& at, char (&line)[LINE_LIMIT + 1])
{
  // Characters past LINE_LIMIT are skipped rather than kept, so an overlong line still ends at its
  // own line feed and the next line starts where it should.
  int n = 0;
  while (*at && *at != '\n') {
    if (n < LINE_LIMIT)
      line[n++] = *at;
    ++at;
  }
  line[n] = 0;
  // Reaching the data's end without a line feed counts as no line, although line still holds the
  // text that was read.
  if (*at != '\n')
    return false;
  ++at;
  return true;
}

int characters_of(const char* text)
{
  // A null pointer gives 0, so a size line holding a single number gets 0 rows.
  if (!text)
    return 0;
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  if (value < 0)
    value = 0;
  // For example, "99999" or an overflowing number gives 1000, while "-5" or text with no digits
  // gives 0.
  if (value > POPUP_MAX_CHARACTERS)
    value = POPUP_MAX_CHARACTERS;
  return static_cast<int>(value);
}

}  // namespace

const char* parse_window_create(const char* data, window_create_data* out)
{
  static const char* const missing[4] = {
      "Error in vorn_popup_manager::create_window(), no name.\n",
      "Error in vorn_popup_manager::create_window(), no title.\n",
      "Error in vorn_popup_manager::create_window(), no size.\n",
      "Error in vorn_popup_manager::create_window(), no command.\n",
  };
  static const char* const empty_name = "Error in vorn_popup_manager::create_window(), empty name.\n";
  char line[LINE_LIMIT + 1];
  const char* at = data ? data : "";
  for (int i = 0; i < 4; ++i) {
    if (!read_line(at, line))
      return missing[i];
    switch (i) {
    case 0:
      if (!line[0])
        return empty_name;
      copy_cut(out->name, sizeof out->name, line);
      break;
    case 1: copy_cut(out->title, sizeof out->title, line); break;
    case 2:
      out->columns = characters_of(line);
      out->rows = characters_of(next_arg(line));
      break;
    default: copy_cut(out->command, sizeof out->command, line); break;
    }
  }
  // The flag line needs no line feed; with no data left it is empty, so no flag is set.
  read_line(at, line);
  for (const char* word = line; word && *word; word = next_arg(word)) {
    while (vorn_is_word_separator(*word))
      ++word;
    if (same_word(word, "noscroll"))
      out->noscroll = true;
    else if (same_word(word, "nowrap"))
      out->nowrap = true;
    else if (same_word(word, "menuonly"))
      out->menuonly = true;
  }
  return nullptr;
}

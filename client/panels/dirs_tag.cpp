/*
 * Decodes the dirs tag. The first word picks on or off, and the second word's two letters give a
 * ten-bit exit mask.
 */
#include "dirs_tag.h"

#include "vorn_words.h"

namespace {

bool is_exit_letter(char c) { return c >= 'A' && c <= 'A' + 31; }

}  // namespace

int dirs_exit_mask(const char* word)
{
  if (!word || !is_exit_letter(word[0]) || !is_exit_letter(word[1]))
    return 0;
  // For example, "BC" gives (1<<5)|2 = 34, which is EXIT_NORTHEAST plus EXIT_SOUTHWEST.
  return ((word[0] - 'A') << 5) | (word[1] - 'A');
}

dirs_tag_data parse_dirs_tag(const char* data)
{
  dirs_tag_data tag;
  if (!data)
    return tag;
  if (same_word(data, "on"))
    tag.switch_word = DIRS_SWITCH_ON;
  else if (same_word(data, "off"))
    tag.switch_word = DIRS_SWITCH_OFF;
  const char* exits = next_arg(data);
  if (exits) {
    tag.exits_given = true;
    tag.exits = dirs_exit_mask(exits);
  }
  return tag;
}

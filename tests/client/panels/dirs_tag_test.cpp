// The "dirs" tag's switch word and exit letters.
#include "dirs_tag.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DirsTag, SwitchWordAndExitLettersGiveTheMask)
{
  struct dirs_case {
    const char* data;
    dirs_switch switch_word;
    bool exits_given;
    int exits;
  };
  // Exit bits: N 1, NE 2, E 4, SE 8, S 0x10, SW 0x20, W 0x40, NW 0x80,
  // Up 0x100, Down 0x200.
  const std::vector<dirs_case> cases = {
      {"on AI", DIRS_SWITCH_ON, true, 0x08},
      {"off BA", DIRS_SWITCH_OFF, true, 0x20},
      {"ON AB", DIRS_SWITCH_ON, true, 0x01},
      {"Off\tAE", DIRS_SWITCH_OFF, true, 0x04},
      {"on", DIRS_SWITCH_ON, false, 0},
      {"on   ", DIRS_SWITCH_ON, false, 0},
      {"", DIRS_SWITCH_BAD, false, 0},
      {"maybe AB", DIRS_SWITCH_BAD, true, 0x01},
      {"onward AB", DIRS_SWITCH_BAD, true, 0x01},
      // Every bit set: the highest letter in both places.
      {"on `` ", DIRS_SWITCH_ON, true, 0x3ff},
      {"on QA", DIRS_SWITCH_ON, true, 0x200},
      {"on IA", DIRS_SWITCH_ON, true, 0x100},
      {"on AFtrailing", DIRS_SWITCH_ON, true, 0x01 | 0x04},
      // Malformed exit words: letters below 'A' (a negative shift), above
      // the 32 letters (wider than ten bits), lower case, a single letter.
      {"on @A", DIRS_SWITCH_ON, true, 0},
      {"on A@", DIRS_SWITCH_ON, true, 0},
      {"on aB", DIRS_SWITCH_ON, true, 0},
      {"on zz", DIRS_SWITCH_ON, true, 0},
      {"on A", DIRS_SWITCH_ON, true, 0},
      {"on 1 2", DIRS_SWITCH_ON, true, 0},
      {"on \x80\x80", DIRS_SWITCH_ON, true, 0},
  };
  for (const dirs_case& c : cases) {
    const dirs_tag_data tag = parse_dirs_tag(c.data);
    EXPECT_EQ(tag.switch_word, c.switch_word) << c.data;
    EXPECT_EQ(tag.exits_given, c.exits_given) << c.data;
    EXPECT_EQ(tag.exits, c.exits) << c.data;
  }
  EXPECT_EQ(parse_dirs_tag(nullptr).exits_given, false);
  EXPECT_EQ(dirs_exit_mask(nullptr), 0);
  EXPECT_EQ(dirs_exit_mask(""), 0);
}

#pragma once
// The "dirs" tag's data: a switch word ("on" or "off", any case) and, when a
// second word follows, the current room's exits as two letters of five bits
// each (first letter the high five bits, 'A' meaning 0). The direction
// buttons and the automap both read it. Any thread; no state.

enum dirs_switch { DIRS_SWITCH_ON, DIRS_SWITCH_OFF, DIRS_SWITCH_BAD };

// One exit bit per direction.
enum {
  EXIT_NORTH = 0x01,
  EXIT_NORTHEAST = 0x02,
  EXIT_EAST = 0x04,
  EXIT_SOUTHEAST = 0x08,
  EXIT_SOUTH = 0x10,
  EXIT_SOUTHWEST = 0x20,
  EXIT_WEST = 0x40,
  EXIT_NORTHWEST = 0x80,
  EXIT_UP = 0x100,
  EXIT_DOWN = 0x200,
};

struct dirs_tag_data {
  dirs_switch switch_word = DIRS_SWITCH_BAD;
  // Whether a second word followed; only then do the exits change.
  bool exits_given = false;
  int exits = 0;
};

// The exit mask of a word's first two letters; a word that is shorter or
// holds a letter outside the 32 from 'A' gives no exits at all, so a
// malformed word can never make a mask wider than its ten bits.
int dirs_exit_mask(const char* word);

dirs_tag_data parse_dirs_tag(const char* data);

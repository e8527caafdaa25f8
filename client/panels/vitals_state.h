#pragma once
// What the vitals display shows: health, mana and movement against their
// maxima, the experience parts, the current enemy's health and name, and
// which of the three kinds of bar are on. The "hp", "xpp" and "enemyhp" tags
// are read straight into it.
// GUI thread only (it lives inside the vitals display); owns nothing.

#include "vorn_fixed_string.h"

enum { VITALS_EXPERIENCE_PARTS = 8 };

struct vitals_state {
  vitals_state() { reset(); }

  // Values as before any tag: -1 of 1 for each vital, no experience, no
  // enemy. The show flags stay as they are.
  void reset();
  // Experience parts largest first.
  void sort_exp();

  int health = -1, health_max = 1;
  int mana = -1, mana_max = 1;
  int move = -1, move_max = 1;
  int show_vitals = 0;
  int show_experience = 0;
  int show_enemy = 0;
  // Tenths of a percent, largest first once sorted.
  int experience[VITALS_EXPERIENCE_PARTS] = {};
  vorn_fixed_string enemy_name;
  int enemy_percent = -1;  // -1: no enemy
};

// "hp": up to six numbers, stored as they are read. True when all six came
// and one of them changed: only then is the display worth redrawing.
bool read_hp_tag(vitals_state& state, const char* data);

// "xpp": up to eight parts, the missing ones 0, then sorted. True when a
// part differed from the one stored at its place before sorting.
bool read_xpp_tag(vitals_state& state, const char* data);

// "enemyhp": empty data means no enemy; otherwise a percentage and, from
// the second word on, the enemy's name.
struct enemyhp_tag_result {
  bool cleared = false;  // the data was empty: no enemy now
  bool named = false;    // a name came with the percentage
  bool changed = false;  // the name or the percentage differ from before
};
enemyhp_tag_result read_enemyhp_tag(vitals_state& state, const char* data);

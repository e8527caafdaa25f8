#pragma once
// STAND-IN for the values the vitals display (not built yet) keeps: health,
// mana and movement, the eight experience parts, the enemy's health and
// name, the three show flags and a count of redraws. The main window's hp,
// xpp and enemyhp tags fill these; the real display takes them over when it
// lands. GUI thread only.

#include "vorn_fixed_string.h"

struct vitals_values {
  int hp = 0, hp_max = 0, mana = 0, mana_max = 0, move = 0, move_max = 0;
  int exp[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int enemy_percent = -1;
  vorn_fixed_string enemy_name{"(no enemy)"};
  int show_health_bars = 0, show_exp_bar = 0, show_enemy_bar = 0;
  int shown = 0;
  int redraws = 0;
};

vitals_values& vitals();
void reset_vitals_values();

#pragma once
// The colour themes: nine background themes (three shades of one hue) and
// nine button themes (26 colours by role), built once at start-up and never
// freed. The configuration holds one theme code of each kind; switching points
// the current-theme pointers at the theme of that code.
// GUI thread only.

#include "vorn_colors.h"

struct vorn_background_theme {
  vorn_rgb shades[3];  // brightest first
};

// Roles of the 26 button-theme colours.
enum vorn_button_theme_role {
  VORN_THEME_PANEL_FRAME = 0,
  VORN_THEME_PANEL_BORDER = 1,
  VORN_THEME_HIGHLIGHT_BORDER = 2,
  VORN_THEME_HIGHLIGHT_FILL = 3,
  VORN_THEME_HIGHLIGHT_LABEL = 4,
  VORN_THEME_HIGHLIGHT_HOVER_BORDER = 5,
  VORN_THEME_HIGHLIGHT_HOVER_FILL = 6,
  VORN_THEME_HIGHLIGHT_HOVER_LABEL = 7,
  VORN_THEME_NORMAL_BORDER = 8,
  VORN_THEME_NORMAL_FILL = 9,
  VORN_THEME_NORMAL_LABEL = 10,
  VORN_THEME_NORMAL_HOVER_BORDER = 11,
  VORN_THEME_NORMAL_HOVER_FILL = 12,
  VORN_THEME_NORMAL_HOVER_LABEL = 13,
  VORN_THEME_PRESSED_BORDER = 14,
  VORN_THEME_PRESSED_FILL = 15,
  VORN_THEME_PRESSED_LABEL = 16,
  VORN_THEME_LATCHED_BORDER = 17,
  VORN_THEME_LATCHED_FILL = 18,
  VORN_THEME_LATCHED_LABEL = 19,
  VORN_THEME_LATCHED_HOVER_BORDER = 20,
  VORN_THEME_LATCHED_HOVER_FILL = 21,
  VORN_THEME_LATCHED_HOVER_LABEL = 22,
  VORN_THEME_DISABLED_BORDER = 23,
  VORN_THEME_DISABLED_FILL = 24,
  VORN_THEME_DISABLED_LABEL = 25,
  VORN_THEME_COLOURS = 26,
};

struct vorn_button_theme {
  vorn_rgb colours[VORN_THEME_COLOURS];
  const vorn_rgb& operator[](int role) const { return colours[role]; }
};

// Theme codes (the same for both kinds) and the labels of the theme menus,
// in menu order.
struct vorn_theme_code {
  int code;
  const char* label;
};
enum { VORN_THEME_COUNT = 9 };
extern const vorn_theme_code vorn_theme_codes[VORN_THEME_COUNT];
// The place of a code in vorn_theme_codes (also that of its themes below),
// or -1 for a code the client does not know. Any thread.
int vorn_theme_index(int code);

extern vorn_button_theme* vorn_button_themes[VORN_THEME_COUNT];
extern vorn_background_theme* vorn_background_themes[VORN_THEME_COUNT];
extern const vorn_button_theme* current_button_theme;
extern const vorn_background_theme* current_bg_theme;

// Builds the eighteen themes once (red, brown, yellow, yellow-green, green,
// cyan, blue, purple, grey); later calls do nothing.
void build_themes();
void switch_background_theme();
void switch_button_theme();
void switch_themes();

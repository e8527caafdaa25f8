/*
 * Turns the static colour tables into one heap-allocated button theme and one background theme per
 * slot, and keeps track of which of them is current. Slots follow the order of vorn_theme_codes,
 * so vorn_theme_index turns a configuration code into a slot, and an unknown code falls back to
 * the blue slot. build_themes must run before either switch: until then every slot is null, and a
 * switch leaves its current pointer null. The switch functions read the current codes from
 * display_hooks() and repoint current_button_theme and current_bg_theme. The theme objects are
 * never freed or replaced, so those pointers stay valid once set.
 */
#include "vorn_theme.h"

#include "vorn_debug_log.h"
#include "vorn_display_hooks.h"
#include "vorn_log.h"

namespace {

// Table order of every array below.
enum { RED, BROWN, YELLOW, YELLOW_GREEN, GREEN, CYAN, BLUE, PURPLE, GREY };

// One row per role, one column per theme in table order.
const int button_colours[VORN_THEME_COLOURS][VORN_THEME_COUNT][3] = {
    {{192, 0, 0}, {160, 96, 64}, {192, 192, 0}, {144, 192, 0}, {0, 192, 0}, {48, 144, 192}, {48, 48, 192}, {192, 96, 192}, {192, 192, 192}},  // 0
    {{192, 0, 0}, {160, 96, 64}, {192, 192, 0}, {144, 192, 0}, {0, 192, 0}, {48, 144, 192}, {48, 48, 192}, {192, 96, 192}, {192, 192, 192}},  // 1
    {{255, 192, 0}, {160, 96, 64}, {255, 255, 0}, {192, 255, 0}, {128, 255, 128}, {64, 192, 255}, {64, 64, 255}, {255, 192, 255}, {192, 192, 192}},  // 2
    {{80, 0, 0}, {80, 48, 32}, {96, 96, 96}, {72, 96, 0}, {0, 80, 0}, {0, 64, 80}, {0, 0, 80}, {80, 0, 80}, {80, 80, 80}},  // 3
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}},  // 4
    {{96, 96, 96}, {96, 96, 96}, {192, 192, 0}, {144, 192, 0}, {48, 96, 48}, {48, 144, 192}, {48, 48, 192}, {96, 48, 96}, {128, 128, 128}},  // 5
    {{64, 0, 0}, {64, 48, 32}, {64, 64, 64}, {48, 64, 0}, {0, 64, 0}, {0, 48, 64}, {0, 0, 64}, {64, 0, 64}, {64, 64, 64}},  // 6
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}},  // 7
    {{128, 96, 0}, {128, 96, 64}, {192, 192, 0}, {144, 192, 0}, {0, 128, 0}, {32, 96, 128}, {32, 32, 128}, {128, 64, 128}, {96, 96, 96}},  // 8
    {{48, 0, 0}, {48, 32, 16}, {48, 48, 48}, {32, 48, 0}, {0, 48, 0}, {0, 32, 48}, {0, 0, 48}, {48, 0, 48}, {48, 48, 48}},  // 9
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}},  // 10
    {{128, 128, 128}, {128, 128, 128}, {255, 255, 0}, {192, 255, 0}, {64, 128, 64}, {64, 192, 255}, {64, 64, 255}, {128, 64, 128}, {128, 128, 128}},  // 11
    {{64, 0, 0}, {64, 48, 32}, {64, 64, 64}, {48, 64, 0}, {0, 64, 0}, {0, 48, 64}, {0, 0, 64}, {64, 0, 64}, {64, 64, 64}},  // 12
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}},  // 13
    {{64, 64, 64}, {64, 64, 64}, {128, 128, 0}, {96, 128, 0}, {32, 64, 32}, {0, 96, 128}, {0, 0, 128}, {64, 32, 64}, {64, 64, 64}},  // 14
    {{48, 0, 0}, {48, 32, 16}, {48, 48, 48}, {32, 48, 0}, {0, 48, 0}, {0, 32, 48}, {0, 0, 48}, {48, 0, 48}, {32, 32, 32}},  // 15
    {{192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}},  // 16
    {{128, 128, 128}, {128, 128, 128}, {255, 255, 0}, {192, 255, 0}, {64, 128, 64}, {0, 192, 255}, {0, 0, 255}, {128, 64, 128}, {128, 128, 128}},  // 17
    {{48, 0, 0}, {48, 32, 16}, {48, 48, 48}, {32, 48, 0}, {0, 48, 0}, {0, 32, 48}, {0, 0, 48}, {48, 0, 48}, {48, 48, 48}},  // 18
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}},  // 19
    {{96, 96, 96}, {96, 96, 96}, {192, 192, 0}, {144, 192, 0}, {48, 96, 48}, {0, 144, 192}, {0, 0, 192}, {96, 48, 96}, {96, 96, 96}},  // 20
    {{32, 0, 0}, {32, 24, 16}, {32, 32, 32}, {16, 32, 0}, {0, 32, 0}, {0, 24, 32}, {0, 0, 32}, {32, 0, 32}, {32, 32, 32}},  // 21
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255}},  // 22
    {{48, 48, 48}, {48, 48, 48}, {96, 96, 48}, {72, 96, 48}, {24, 48, 24}, {24, 72, 96}, {24, 24, 96}, {48, 24, 48}, {64, 64, 64}},  // 23
    {{32, 0, 0}, {32, 24, 16}, {32, 32, 32}, {16, 32, 0}, {0, 32, 0}, {0, 24, 32}, {0, 0, 32}, {32, 0, 32}, {32, 32, 32}},  // 24
    {{96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}, {96, 96, 96}},  // 25
};

// One row per theme in table order, three shades per theme from brightest to darkest; for grey
// that is 64, 32 and 16 on every channel.
const int background_colours[VORN_THEME_COUNT][3][3] = {
    {{80, 0, 0}, {56, 0, 0}, {32, 0, 0}},
    {{80, 32, 16}, {56, 24, 16}, {32, 16, 8}},
    {{80, 80, 0}, {56, 56, 0}, {32, 32, 0}},
    {{48, 80, 0}, {32, 56, 0}, {16, 32, 0}},
    {{0, 80, 0}, {0, 48, 0}, {0, 32, 0}},
    {{0, 56, 80}, {0, 40, 64}, {0, 24, 48}},
    {{0, 0, 96}, {0, 0, 64}, {0, 0, 32}},
    {{80, 0, 80}, {56, 0, 56}, {32, 0, 32}},
    {{64, 64, 64}, {32, 32, 32}, {16, 16, 16}},
};

// Table order is the order of vorn_theme_codes. Every code not listed picks
// blue.
int theme_index_of_code(int code)
{
  // vorn_theme_index searches vorn_theme_codes in order. Code 60 gives 4 (green) and code 1 gives
  // 6. A code that is not in the table, such as 99, gives -1 and so the blue slot.
  const int index = vorn_theme_index(code);
  return index < 0 ? BLUE : index;
}

// Shared by both kinds of theme. function only names the caller in the log message, and the
// message reports the code rather than the slot.
template <typename theme>
const theme* pick_theme(theme* const* themes, int code, const char* function)
{
  const theme* picked = themes[theme_index_of_code(code)];
  if (!picked) {
    if (vorn_debug_level >= 2)
      vorn_client_debug_printf("Error in %s() - null theme for index %d.\n", function, code);
    // The blue slot is not checked in turn, so the result is still null when build_themes has not
    // filled it.
    picked = themes[BLUE];
  }
  return picked;
}

}  // namespace

// Must list the themes in the same order as the enum above, because a code's position here is its
// column in button_colours and its row in background_colours. The codes themselves are not in
// ascending order.
const vorn_theme_code vorn_theme_codes[VORN_THEME_COUNT] = {
    {2, "Red"},    {40, "Brown"}, {0, "Yellow"},  {50, "YGreen"}, {60, "Green"},
    {70, "Cyan"},  {1, "Blue"},   {80, "Purple"}, {90, "Grey"},
};

int vorn_theme_index(int code)
{
  for (int i = 0; i < VORN_THEME_COUNT; ++i)
    if (vorn_theme_codes[i].code == code)
      return i;
  return -1;
}

// Zero-initialised, so a slot is null until build_themes fills it; build_themes relies on that
// null to decide which slots still need building.
vorn_button_theme* vorn_button_themes[VORN_THEME_COUNT] = {};
vorn_background_theme* vorn_background_themes[VORN_THEME_COUNT] = {};
// Null until the matching switch function first runs.
const vorn_button_theme* current_button_theme = nullptr;
const vorn_background_theme* current_bg_theme = nullptr;

void build_themes()
{
  // A filled slot is skipped, so a second call allocates nothing and leaves the existing theme
  // objects, and any current pointers into them, untouched.
  for (int t = 0; t < VORN_THEME_COUNT; ++t) {
    if (vorn_button_themes[t])
      continue;
    auto* theme = new vorn_button_theme;
    for (int role = 0; role < VORN_THEME_COLOURS; ++role) {
      // button_colours is role-major, so for theme t this walks down column t one role at a time.
      // For the blue theme, role 4 comes out as 255, 255, 0.
      const int* c = button_colours[role][t];
      theme->colours[role] = vorn_rgb{c[0], c[1], c[2]};
    }
    vorn_button_themes[t] = theme;
  }
  for (int t = 0; t < VORN_THEME_COUNT; ++t) {
    if (vorn_background_themes[t])
      continue;
    auto* theme = new vorn_background_theme;
    for (int s = 0; s < 3; ++s) {
      const int* c = background_colours[t][s];
      theme->shades[s] = vorn_rgb{c[0], c[1], c[2]};
    }
    vorn_background_themes[t] = theme;
  }
}

void switch_background_theme()
{
  current_bg_theme = nullptr;
  int code = display_hooks().GetCurrentBackgroundTheme();
  current_bg_theme = pick_theme(vorn_background_themes, code, "switch_background_theme");
}

void switch_button_theme()
{
  current_button_theme = nullptr;
  int code = display_hooks().GetCurrentTheme();
  current_button_theme = pick_theme(vorn_button_themes, code, "switch_button_theme");
}

void switch_themes()
{
  // Background first, then buttons. Each switch reads its own code, so the two current themes can
  // come from different slots.
  switch_background_theme();
  switch_button_theme();
}

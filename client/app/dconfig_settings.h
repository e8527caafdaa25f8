#pragma once
// The 35 integer settings of a character's configuration: their field names
// (also the element names in the configuration files), defaults, the repair
// applied after loading, the menu item each one checks and what its setter
// does to the window. One constant table; nothing here changes at run time.
// Any thread may read it.

#include "setting_repair.h"

enum dconfig_setting {
  cfg_keypad_walking,
  cfg_url_hotlinking,
  cfg_compact_mode,
  cfg_cmd_pushthrough,
  cfg_local_echo,
  cfg_cmd_separator,
  cfg_button_tooltips,
  cfg_direction_button_enable,
  cfg_hint_button_enable,
  cfg_fkey_button_display,
  cfg_status_bar,
  cfg_sky_bar,
  cfg_exp_display,
  cfg_hp_display,
  cfg_hpbar_enable,
  cfg_enemy_hp_display,
  cfg_enemy_hpbar_enable,
  cfg_popup_display,
  cfg_mw_scrollbar_enable,
  cfg_locking_scrollback_enable,
  cfg_group_status_display,
  cfg_group_status_inverted_bars,
  cfg_current_layout,
  cfg_current_theme,
  cfg_current_background_theme,
  cfg_font_colors_setting,
  cfg_theme_bg_setting,
  cfg_automap_docked,
  cfg_automap_display,
  cfg_automap_size,
  cfg_input_height,
  cfg_channel_window_enable,
  cfg_channel_window_height,
  cfg_channel_window_dupe,
  cfg_colorflash_enable,
  cfg_setting_count
};

// What a setter does besides storing the value.
enum dconfig_setter_kind {
  setter_none,            // no accessor: stored and written back only
  setter_check,           // store; check the item (every time)
  setter_check_font,      // store; check; the main font is re-measured
  setter_check_flag,      // store; check; flag the client status
  setter_panel,           // on change: store; check; layout; repaint; flag
  setter_status_bar,      // on change: as panel, shows the status bar while playing
  setter_sky_bar,         // on change: as panel, shows the sky display while playing
  setter_vitals,          // on change: vitals bar flag, check, show vitals while playing, layout
  setter_scrollbar,       // on change: store; check; scroll bar; repaint
  setter_group_display,   // on change: radio item of the mode; layout; repaint; flag
  setter_layout,          // on change: radio item; relayout; flag
  setter_button_theme,    // on change: radio item of the theme code; restyle; flag
  setter_background_theme,// on change: radio item; restyle with background; flag
  setter_background_style,// on change: style item; restyle with background; flag
  setter_channel_window,  // on change: show or hide the channel window; layout; repaint; flag
  setter_store_flag,      // store; flag (every time)
  setter_store,           // store (every time)
};

struct dconfig_setting_info {
  const char* name;
  int default_value;
  setting_range_rule range;  // how a value read from a file is brought into range
  int menu_item;  // 0: none
  dconfig_setter_kind setter;
};

extern const dconfig_setting_info dconfig_settings[cfg_setting_count];

// The order in which the character file lists the settings.
extern const dconfig_setting dconfig_file_order[cfg_setting_count];

// Menu items of the theme codes (button colours 45-53, background colours
// 36-44) and of the background styles 0-5; 0 when the code has no item.
int button_theme_menu_item(int theme_code);
int background_theme_menu_item(int theme_code);
int background_style_menu_item(int style);
int layout_menu_item(int layout);
int group_display_menu_item(int mode);
int font_colors_menu_item(int setting);

/*
 * Holds the fixed description of each character setting and the value-to-menu-item lookups used to
 * check menus. Rows of dconfig_settings follow the dconfig_setting enum order, so row cfg_x
 * describes setting x. Adding a setting means adding an enum value, a row here in the same place,
 * and an entry in dconfig_file_order. dconfig_file_order lists the same settings in a different
 * order for the character file. The helper functions turn a stored value into the menu item that
 * shows it. They return 0 for values outside their range, the same "no item" that menu_item uses.
 */
#include "dconfig_settings.h"

#include "automap_cell_size_bounds.h"
#include "vorn_theme.h"

// Moving a row breaks the match between its position and its enum value. Rows with menu item 0 and
// setter_none, such as hp_display, have nothing to check and are only stored and written back.
const dconfig_setting_info dconfig_settings[cfg_setting_count] = {
  {"keypad_walking", 1, {clamp_bit, 0, 0, 0}, 29, setter_check},
  {"url_hotlinking", 1, {clamp_bit, 0, 0, 0}, 32, setter_check},
  {"compact_mode", 0, {clamp_bit, 0, 0, 0}, 33, setter_check_font},
  {"cmd_pushthrough", 0, {clamp_bit, 0, 0, 0}, 26, setter_check},
  {"local_echo", 1, {clamp_bit, 0, 0, 0}, 28, setter_check},
  {"cmd_separator", 1, {clamp_bit, 0, 0, 0}, 27, setter_check_flag},
  {"button_tooltips", 0, {clamp_bit, 0, 0, 0}, 0, setter_none},
  {"direction_button_enable", 0, {clamp_bit, 0, 0, 0}, 12, setter_panel},
  {"hint_button_enable", 1, {clamp_bit, 0, 0, 0}, 11, setter_panel},
  {"fkey_button_display", 1, {clamp_bit, 0, 0, 0}, 13, setter_panel},
  {"status_bar", 1, {clamp_bit, 0, 0, 0}, 14, setter_status_bar},
  {"sky_bar", 1, {clamp_bit, 0, 0, 0}, 15, setter_sky_bar},
  {"exp_display", 1, {clamp_bit, 0, 0, 0}, 17, setter_vitals},
  {"hp_display", 0, {clamp_bit, 0, 0, 0}, 0, setter_none},
  {"hpbar_enable", 1, {clamp_bit, 0, 0, 0}, 16, setter_vitals},
  {"enemy_hp_display", 1, {clamp_bit, 0, 0, 0}, 0, setter_none},
  {"enemy_hpbar_enable", 1, {clamp_bit, 0, 0, 0}, 18, setter_vitals},
  {"popup_display", 1, {clamp_bit, 0, 0, 0}, 10, setter_panel},
  {"mw_scrollbar_enable", 1, {clamp_bit, 0, 0, 0}, 30, setter_scrollbar},
  {"locking_scrollback_enable", 0, {clamp_bit, 0, 0, 0}, 31, setter_check},
  {"group_status_display", 1, {clamp_unsigned_max, 0, 2, 0}, 0, setter_group_display},
  {"group_status_inverted_bars", 1, {clamp_bit, 0, 0, 0}, 22, setter_check},
  {"current_layout", 2, {clamp_saturate, 0, 2, 0}, 0, setter_layout},
  {"current_theme", 1, {clamp_theme_code, 0, 0, 1}, 0, setter_button_theme},
  {"current_background_theme", 2, {clamp_theme_code, 0, 0, 2}, 0, setter_background_theme},
  {"font_colors_setting", 0, {clamp_unsigned_max, 0, 3, 0}, 0, setter_store_flag},
  {"theme_bg_setting", 3, {clamp_unsigned_max, 0, 5, 3}, 0, setter_background_style},
  {"automap_docked", 1, {clamp_bit, 0, 0, 0}, 70, setter_store_flag},
  {"automap_display", 1, {clamp_bit, 0, 0, 0}, 69, setter_store_flag},
  {"automap_size", 9, {clamp_odd_range, AUTOMAP_MIN_CELL_SIZE, AUTOMAP_MAX_CELL_SIZE, 9}, 0, setter_store},
  {"input_height", 48, {clamp_range, 24, 800, 48}, 0, setter_store},
  {"channel_window_enable", 0, {clamp_bit, 0, 0, 0}, 23, setter_channel_window},
  {"channel_window_height", 25, {clamp_range, 10, 80, 25}, 0, setter_store},
  {"channel_window_dupe", 1, {clamp_bit, 0, 0, 0}, 24, setter_store_flag},
  {"colorflash_enable", 1, {clamp_bit, 0, 0, 0}, 25, setter_check_flag},
};

// Each of the 35 settings appears exactly once here. Reordering this list changes only the file
// layout, not the table above. For example, local_echo comes before cmd_separator and
// cmd_pushthrough here, while the enum puts cmd_pushthrough first.
const dconfig_setting dconfig_file_order[cfg_setting_count] = {
  cfg_keypad_walking, cfg_url_hotlinking, cfg_compact_mode, cfg_local_echo, cfg_cmd_separator,
  cfg_cmd_pushthrough, cfg_hint_button_enable, cfg_direction_button_enable, cfg_fkey_button_display,
  cfg_button_tooltips, cfg_status_bar, cfg_sky_bar, cfg_exp_display, cfg_hpbar_enable, cfg_hp_display,
  cfg_enemy_hpbar_enable, cfg_enemy_hp_display, cfg_group_status_display,
  cfg_group_status_inverted_bars, cfg_popup_display, cfg_locking_scrollback_enable,
  cfg_mw_scrollbar_enable, cfg_current_layout, cfg_current_theme, cfg_current_background_theme,
  cfg_font_colors_setting, cfg_theme_bg_setting, cfg_automap_docked, cfg_automap_display,
  cfg_automap_size, cfg_input_height, cfg_channel_window_enable, cfg_channel_window_height,
  cfg_channel_window_dupe, cfg_colorflash_enable,
};

namespace {

// The theme menus list the codes in vorn_theme_codes' order.
int theme_item(int code, int first_item)
{
  // A negative index means the code is not in vorn_theme_codes; it maps to 0, no item.
  const int index = vorn_theme_index(code);
  // For example, index 2 with first item 45 gives menu item 47.
  return index < 0 ? 0 : first_item + index;
}

}  // namespace

// The two theme menus differ only in where their run of items starts.
int button_theme_menu_item(int theme_code) { return theme_item(theme_code, 45); }
int background_theme_menu_item(int theme_code) { return theme_item(theme_code, 36); }

int background_style_menu_item(int style)
{
  // The "Maze3" item comes before "Bubbles" in the menu, style 5 before 4.
  static const int items[6] = {54, 55, 56, 57, 59, 58};
  // Any style outside 0-5 gives 0 instead of reading past the table.
  return (style >= 0 && style <= 5) ? items[style] : 0;
}

int layout_menu_item(int layout)
{
  // Layouts 0, 1 and 2 map to consecutive items 7, 8 and 9; any other value gives 0.
  return (layout >= 0 && layout <= 2) ? 7 + layout : 0;
}

int group_display_menu_item(int mode)
{
  static const int items[3] = {19, 21, 20};
  // The items are not in mode order: mode 1 maps to 21 and mode 2 to 20.
  return (mode >= 0 && mode <= 2) ? items[mode] : 0;
}

int font_colors_menu_item(int setting)
{
  // Setting 1 maps to 64, after 62 and 63, so the items are not in setting order.
  static const int items[4] = {61, 64, 62, 63};
  return (setting >= 0 && setting <= 3) ? items[setting] : 0;
}

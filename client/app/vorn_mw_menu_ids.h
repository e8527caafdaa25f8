/*
 * Pairs each main-window menu command's numeric id with its handler name in X-macro lists. A
 * caller defines X(id, name), passes it in, and the list expands it once per pair in the order
 * shown. The popup file, for example, defines X so that each pair becomes a handler body
 * forwarding its own id to the popup manager. The menu builder does not use these lists: it writes
 * the same ids as bare numbers, so a changed number here must be changed there too. Ids 1 to 93
 * cover the fixed menus; 94 to 109 and 111 cover the Popups menu.
 */
#pragma once
// The main window's menu command handlers and their ids, one line each.
// Used to declare the handlers, to bind them in the static event table and to
// build the menus. Id 110 ("Not Connected") has no handler.

#define VORN_MW_MAIN_MENU_HANDLERS(X)                                                      \
  X(1, menu_file_connect) X(2, menu_file_disconnect) X(3, menu_file_save_logfile)     \
  X(4, menu_file_save_and_quit) X(5, menu_file_exit) X(6, menu_file_clear_scrollback) \
  X(7, menu_layout_embedded) X(8, menu_layout_left_top) X(9, menu_layout_left_bottom) \
  X(10, menu_preferences_popup_buttons) X(11, menu_preferences_hint_buttons)          \
  X(12, menu_preferences_direction_buttons) X(13, menu_preferences_fkey_buttons)      \
  X(14, menu_preferences_status_bar) X(15, menu_preferences_sky_bar)                  \
  X(16, menu_preferences_hp_bar) X(17, menu_preferences_exp_bar)                      \
  X(18, menu_preferences_enemy_hp_bar) X(19, menu_group_display_off)                  \
  X(20, menu_group_display_horizontal) X(21, menu_group_display_vertical)             \
  X(22, menu_group_display_bar_invert) X(23, menu_preferences_channel_window)         \
  X(24, menu_preferences_channel_dupe) X(25, menu_preferences_color_flash)            \
  X(26, menu_preferences_select_last_command) X(27, menu_preferences_command_separator) \
  X(28, menu_preferences_local_echo) X(29, menu_preferences_number_pad)               \
  X(30, menu_preferences_main_scrollbar) X(31, menu_preferences_locking_scrollback)   \
  X(32, menu_preferences_url_linking) X(33, menu_themes_compact_font)                 \
  X(34, menu_preferences_enable_sounds) X(35, menu_preferences_use_defaults)          \
  X(36, menu_background_colors_red) X(37, menu_background_colors_brown)               \
  X(38, menu_background_colors_yellow) X(39, menu_background_colors_ygreen)           \
  X(40, menu_background_colors_green) X(41, menu_background_colors_cyan)              \
  X(42, menu_background_colors_blue) X(43, menu_background_colors_purple)             \
  X(44, menu_background_colors_grey) X(45, menu_button_colors_red)                    \
  X(46, menu_button_colors_brown) X(47, menu_button_colors_yellow)                    \
  X(48, menu_button_colors_ygreen) X(49, menu_button_colors_green)                    \
  X(50, menu_button_colors_cyan) X(51, menu_button_colors_blue)                       \
  X(52, menu_button_colors_purple) X(53, menu_button_colors_grey)                     \
  X(54, menu_background_style_none) X(55, menu_background_style_solid)                \
  X(56, menu_background_style_maze1) X(57, menu_background_style_maze2)               \
  X(58, menu_background_style_maze3) X(59, menu_background_style_bubbles)             \
  X(60, menu_themes_default_colors) X(61, menu_font_colors_default)                   \
  X(62, menu_font_colors_zmud) X(63, menu_font_colors_gmud)                           \
  X(64, menu_font_colors_bright) X(65, menu_themes_bigger_font)                       \
  X(66, menu_themes_smaller_font) X(67, menu_themes_change_font)                      \
  X(68, menu_themes_change_ui_font) X(69, menu_maps_automap)                          \
  X(70, menu_maps_docked_map) X(71, menu_maps_big_map) X(72, menu_maps_medium_map)    \
  X(73, menu_maps_small_map) X(74, menu_maps_increase_size)                           \
  X(75, menu_maps_decrease_size) X(76, menu_help_keyboard_shortcuts)                  \
  X(77, menu_help_basic_commands) X(78, menu_help_more_commands)                      \
  X(79, menu_info_web_site) X(80, menu_info_forums) X(81, menu_info_guides)           \
  X(82, menu_info_help_search) X(83, menu_info_maps) X(84, menu_info_shops)           \
  X(85, menu_info_spells) X(86, menu_info_quests) X(87, menu_info_areas)              \
  X(88, menu_info_rules) X(89, menu_info_commands) X(90, menu_info_socials)           \
  X(91, menu_info_faq) X(92, menu_info_changes) X(93, menu_help_about)

// The "&Popups" menu's items, which the popup windows fill.
#define VORN_MW_POPUP_MENU_HANDLERS(X)                                                \
  X(94, on_popup_menu_item) X(95, on_popup_menu_item_1) X(96, on_popup_menu_item_2)   \
  X(97, on_popup_menu_item_3) X(98, on_popup_menu_item_4) X(99, on_popup_menu_item_5) \
  X(100, on_popup_menu_item_6) X(101, on_popup_menu_item_7)                           \
  X(102, on_popup_menu_item_8) X(103, on_popup_menu_item_9)                           \
  X(104, on_popup_menu_item_10) X(105, on_popup_menu_item_11)                         \
  X(106, on_popup_menu_item_12) X(107, on_popup_menu_item_13)                         \
  X(108, on_popup_menu_item_14) X(109, on_popup_menu_item_15)                         \
  X(111, on_reset_popup_positions)

// Expands the main list and then the popup list with the same X. In one pass this gives every
// handler pair from 1 to 111 except 110, for places that need all of them together.
#define VORN_MW_MENU_HANDLERS(X) VORN_MW_MAIN_MENU_HANDLERS(X) VORN_MW_POPUP_MENU_HANDLERS(X)

// Ids that have no handler in the lists above. Each lies outside 1 to 109 and 111, so no event id
// is given to two things.
enum {
  // The Popups menu's only item when the menu is built. It sits in the gap between popup item 109
  // and the reset command 111, and build_menus disables it so it cannot be chosen.
  MENU_ID_NOT_CONNECTED = 110,
  // The three timer ids continue right after the last handler id, 111, and share the same id space
  // as the menu items.
  TIMER_ID_MAIN = 112,
  TIMER_ID_PING = 113,
  TIMER_ID_AUTOSAVE = 114,
};

// The main window's menu bar: seven menus whose check and radio items start
// from the current configuration. What each item does is its handler's.
#include "dconfig.h"
#include "dconfig_settings.h"
#include "vorn_mw.h"

#include <wx/menu.h>

namespace {

// Separator rows ignore their id and label; the tables give them 0 and a null label.
enum item_kind { normal, check, radio, separator };

// The id must equal the number paired with the intended handler in the menu id lists, because the
// event table binds by that number.
struct menu_item_row {
  int id;
  const char* label;
  item_kind kind;
};

// Appends rows in table order, so the display order is the table's and not the ids'. Consecutive
// radio rows end up in one radio group.
void add_items(wxMenu* menu, const menu_item_row* items, int count)
{
  for (int i = 0; i < count; ++i) {
    const menu_item_row& item = items[i];
    const wxString label = wxString::FromUTF8(item.label);
    switch (item.kind) {
    case normal: menu->Append(item.id, label); break;
    case check: menu->AppendCheckItem(item.id, label); break;
    case radio: menu->AppendRadioItem(item.id, label); break;
    case separator: menu->AppendSeparator(); break;
    }
  }
}

// N comes from the array's declared size, so a table can gain rows without a separate count. The
// new menu belongs to whatever it is appended to.
template <int N>
wxMenu* make_menu(const menu_item_row (&items)[N])
{
  wxMenu* menu = new wxMenu;
  add_items(menu, items, N);
  return menu;
}

// Checks a radio item when the setting's value has one; otherwise the
// group keeps the toolkit's default selection.
void check_radio(wxMenu* menu, int id)
{
  // Every menu id is positive, so 0 or below stands for no matching item.
  if (id > 0)
    menu->Check(id, true);
}

// The label order matches the id order of both colour ranges in the id lists, red first and grey
// last.
const char* const color_labels[9] = {"Red", "Brown", "Yellow", "YGreen", "Green", "Cyan", "Blue", "Purple", "Grey"};

// Creates nine radio items with consecutive ids from first_id. For example, 45 gives button
// colours 45 Red to 53 Grey, and 36 gives backgrounds 36 Red to 44 Grey.
wxMenu* color_menu(int first_id)
{
  wxMenu* menu = new wxMenu;
  for (int i = 0; i < 9; ++i)
    menu->AppendRadioItem(first_id + i, color_labels[i]);
  return menu;
}

}  // namespace

// Builds seven menus from the static tables and appends them to the bar in display order. It then
// attaches the bar and sets each check item from its stored setting.
void vorn_mw::build_menus()
{
  static const menu_item_row file_items[] = {
      {1, "&Connect", normal}, {2, "&Disconnect", normal}, {0, nullptr, separator},
      {3, "&Save Logfile", normal}, {0, nullptr, separator}, {6, "C&lear Scrollback", normal},
      {0, nullptr, separator}, {4, "Save and &Quit", normal},
  };
  static const menu_item_row layout_items[] = {
      {7, "Embedded", radio}, {8, "Left Top", radio}, {9, "Left Bottom", radio}};
  // Listed as Off, Vertical, Horizontal, so the ids run 19, 21, 20; the radio group follows this
  // list, not the numbers.
  static const menu_item_row group_items[] = {
      {19, "Off", radio}, {21, "Vertical", radio}, {20, "Horizontal", radio}};
  // These check items start unchecked here. The loop after SetMenuBar sets them by id, so rows can
  // be reordered without touching that loop.
  static const menu_item_row preference_items[] = {
      {14, "&Status Bar", check}, {15, "S&ky Bar", check}, {16, "HP Bar", check},
      {18, "Enemy HP Bar", check}, {17, "E&xp Bar", check}, {25, "Show &Color Flash Events", check},
      {0, nullptr, separator}, {23, "Tabbed &Channel Window", check},
      {24, "D&uplicate Channel Sends in Main Window", check}, {0, nullptr, separator},
      {10, "&Popup Buttons", check}, {13, "&Function Key Buttons", check},
      {12, "&Direction Buttons", check}, {11, "&Hint Buttons", check}, {0, nullptr, separator},
      {26, "Select &Last Command", check}, {28, "&Enable Local Echo", check},
      {27, "Command Separator", check}, {29, "Move Using &Number Pad", check}, {0, nullptr, separator},
      {30, "Main Scrollbar", check}, {31, "Locking Scrollback", check}, {32, "Enable URL Linking", check},
      {0, nullptr, separator}, {34, "Enable Sounds", check}, {0, nullptr, separator},
      {35, "Use Default Preferences", normal},
  };
  static const menu_item_row style_items[] = {
      {54, "None", radio}, {55, "Solid", radio}, {56, "Maze1", radio},
      {57, "Maze2", radio}, {58, "Maze3", radio}, {59, "Bubbles", radio}};
  static const menu_item_row font_color_items[] = {
      {61, "Default", radio}, {62, "ZMud Font Colors", radio}, {63, "GMud Font Colors", radio},
      {64, "Bright Font Colors", radio}};
  static const menu_item_row theme_tail_items[] = {
      {65, "Bigger Font", normal}, {66, "Smaller Font", normal}, {33, "Compact Font", check},
      {0, nullptr, separator}, {67, "Change &Font", normal}, {68, "Change &Button/UI Font", normal}};
  static const menu_item_row map_items[] = {
      {83, "&Online Maps", normal}, {0, nullptr, separator}, {69, "&Automap", check},
      {70, "Docked Map", check}, {0, nullptr, separator}, {71, "Big Map", normal},
      {72, "Medium Map", normal}, {73, "Small Map", normal}, {0, nullptr, separator},
      {74, "Increase Map Size", normal}, {75, "Decrease Map Size", normal}};
  // Id 83 opens the maps page from both menus on purpose.
  static const menu_item_row info_items[] = {
      {79, "Yorvane &Web Site", normal}, {80, "Player &Forums", normal}, {82, "&Help Search", normal},
      {0, nullptr, separator}, {83, "&Maps", normal}, {86, "&Quests", normal},
      {85, "S&pells and Skills", normal}, {84, "&Shops and Stores", normal}, {0, nullptr, separator},
      {88, "Game &Rules", normal}, {89, "All &Commands", normal}, {90, "S&ocials", normal},
      {91, "F.A.&Q.", normal}, {0, nullptr, separator}, {92, "Recent &Changes", normal}};
  static const menu_item_row help_items[] = {
      {76, "&Keyboard Shortcuts", normal}, {77, "&Basic Commands", normal},
      {78, "&More Commands", normal}, {0, nullptr, separator}, {93, "&About", normal}};

  menu_bar->Append(make_menu(file_items), "&File");

  wxMenu* preferences = new wxMenu;
  wxMenu* layout = make_menu(layout_items);
  check_radio(layout, layout_menu_item(DConfig::GetCurrentLayout()));
  preferences->AppendSubMenu(layout, "Layout");
  preferences->AppendSeparator();
  wxMenu* group = make_menu(group_items);
  check_radio(group, group_display_menu_item(DConfig::GetGroupStatusDisplay()));
  // Appended after the three radio items, so Bar Invert is a separate check item and not part of
  // their group. It is set here because the loop below leaves out id 22.
  group->AppendCheckItem(22, "Bar Invert");
  group->Check(22, DConfig::GetGroupStatusInvertedBars() != 0);
  preferences->AppendSubMenu(group, "Group Display");
  // add_items takes a count, so the row count is worked out from the array size.
  add_items(preferences, preference_items, sizeof preference_items / sizeof preference_items[0]);
  menu_bar->Append(preferences, "&Preferences");

  wxMenu* themes = new wxMenu;
  // Which colour is checked comes from the current button theme here and the current background
  // theme below.
  wxMenu* buttons = color_menu(45);
  check_radio(buttons, button_theme_menu_item(DConfig::GetCurrentTheme()));
  themes->AppendSubMenu(buttons, "Button Colors");
  wxMenu* backgrounds = color_menu(36);
  check_radio(backgrounds, background_theme_menu_item(DConfig::GetCurrentBackgroundTheme()));
  themes->AppendSubMenu(backgrounds, "Background Colors");
  wxMenu* styles = make_menu(style_items);
  check_radio(styles, background_style_menu_item(DConfig::GetThemeBgSetting()));
  themes->AppendSubMenu(styles, "Background Styles");
  themes->Append(60, "Default Color/Background");
  themes->AppendSeparator();
  wxMenu* font_colors = make_menu(font_color_items);
  check_radio(font_colors, font_colors_menu_item(DConfig::GetFontColorsSetting()));
  themes->AppendSubMenu(font_colors, "Font Colors");
  add_items(themes, theme_tail_items, sizeof theme_tail_items / sizeof theme_tail_items[0]);
  menu_bar->Append(themes, "&Themes");

  wxMenu* popups = new wxMenu;
  // Placeholder that the popup windows later replace; it is disabled once the bar is set.
  popups->Append(MENU_ID_NOT_CONNECTED, "Not Connected");
  menu_bar->Append(popups, "&Popups");
  menu_bar->Append(make_menu(map_items), "&Maps");
  menu_bar->Append(make_menu(info_items), "Online &Info");
  menu_bar->Append(make_menu(help_items), "&Help");

  // Paired by index with settings_in_order: entry 0 sets id 11 from cfg_hint_button_enable, and
  // entry 7 sets id 17 from cfg_exp_display. Both arrays hold 22 entries and must keep the same
  // length and order.
  static const int checked_in_order[] = {11, 12, 13, 14, 15, 16, 18, 17, 25, 23, 24, 10,
                                         26, 27, 28, 29, 30, 31, 32, 33, 69, 70};
  static const dconfig_setting settings_in_order[] = {
      cfg_hint_button_enable, cfg_direction_button_enable, cfg_fkey_button_display, cfg_status_bar,
      cfg_sky_bar, cfg_hpbar_enable, cfg_enemy_hpbar_enable, cfg_exp_display, cfg_colorflash_enable,
      cfg_channel_window_enable, cfg_channel_window_dupe, cfg_popup_display, cfg_cmd_pushthrough,
      cfg_cmd_separator, cfg_local_echo, cfg_keypad_walking, cfg_mw_scrollbar_enable,
      cfg_locking_scrollback_enable, cfg_url_hotlinking, cfg_compact_mode, cfg_automap_display,
      cfg_automap_docked};
  SetMenuBar(menu_bar);
  menu_bar->Enable(MENU_ID_NOT_CONNECTED, false);
  for (size_t i = 0; i < sizeof checked_in_order / sizeof checked_in_order[0]; ++i) {
    // Any nonzero stored value checks the item; zero unchecks it.
    menu_bar->Check(checked_in_order[i], DConfig::get_current(settings_in_order[i]) != 0);
    // Enable Sounds (id 34) reads its own getter instead of a dconfig_setting, so it is set once,
    // when the loop reaches compact font id 33.
    if (checked_in_order[i] == 33)
      menu_bar->Check(34, DConfig::GetSystemAudio() != 0);
  }
  DConfig::set_window_link(this);
}

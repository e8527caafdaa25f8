#pragma once
// The configuration record of one player character, the process-wide list of
// records with the current one, and the static accessors through which every
// panel reads and the menus write the current record's settings.
// Records own their texts and popup geometry records; the list owns its
// records and lives until the process ends. GUI thread only.

#include "dconfig_settings.h"

#include <list>
#include <memory>
#include <string>

class config_window_link;
class wxFont;

// The saved place of one popup window, looked up by the window's name.
struct popup_window_geometry {
  // A character keeps at most RECORD_LIMIT records: the names come from the
  // server and from a file, so their number has a bound.
  enum { NAME_SIZE = 100, RECORD_LIMIT = 64 };
  char name[NAME_SIZE];  // at most 99 characters, compared exactly
  int x, y;
  int columns, rows;  // kept in memory only
  int width, height;

  popup_window_geometry();
  // Server-supplied names longer than the field are cut, never overrun it.
  void set_name(const char* text);
};

class DConfig;

struct config_list {
  std::list<std::unique_ptr<DConfig>> configs;
  DConfig* current_char_cfg = nullptr;
  int system_audio_enable = 1;
};

#define DCONFIG_ACCESSORS(Camel, field)                          \
  static int Get##Camel() { return get_current(cfg_##field); }  \
  static void Set##Camel(int value) { set_current(cfg_##field, value); }

class DConfig {
public:
  DConfig();
  ~DConfig();
  DConfig(const DConfig&) = delete;
  DConfig& operator=(const DConfig&) = delete;

  // Record operations.
  void copy_from(const DConfig& other);
  void set_defaults();
  // Brings every setting into the range the table gives, and the main font
  // size into FONT_SIZE_LOW..FONT_SIZE_HIGH (else 10), logging each repair.
  void validate();
  void set_name(const char* text);
  bool name_matches(const char* text) const;
  bool has_name() const { return !name.empty(); }
  void set_font_from(const wxFont& font);
  void set_button_font_from(const wxFont& font);

  // The sizes a record's fonts may have: a file's size outside them keeps
  // the record's default (a huge one would take gigabytes to draw).
  enum { FONT_SIZE_LOW = 2, FONT_SIZE_HIGH = 150 };

  int value(dconfig_setting setting) const { return settings[setting]; }
  void set_value(dconfig_setting setting, int v) { settings[setting] = v; }

  std::string name;
  std::string font;
  int font_size;
  std::string button_font;
  int button_font_size;
  int settings[cfg_setting_count];
  // Front of the list first.
  std::list<popup_window_geometry> popup_window_list;
  // Read from the system file, as a record nested there by the older
  // layout, and not yet saved in a file of its own: each save of the system
  // file writes it back there until its own file is saved. Not copied with
  // the settings.
  bool kept_in_system_file = false;
  // The font and button font values last logged as not drawn as written:
  // the start and each login apply the same record's fonts again, and each
  // value is told once. Not copied with the settings.
  std::string font_told;
  std::string button_font_told;

  // The list and the current record.
  static config_list& get_list();
  static DConfig* current() { return get_list().current_char_cfg; }
  static DConfig* add(const DConfig& record);
  static DConfig* find(const char* name);
  static DConfig* find_or_load(const char* name);
  static DConfig* get_or_load(const char* name);  // configuration files
  static DConfig* create_new_config(const char* name, DConfig* old);
  static void setup_default_config(const char* previous);
  static void select_for_player(const char* name);
  // Empties the list and the system settings; for tests and shutdown only.
  static void reset_all_for_tests();

  // The main window's side of the setters; none until it registers.
  static void set_window_link(config_window_link* link);
  static config_window_link* window_link();

  // Getters give 0 without a current record; setters then do nothing.
  static int get_current(dconfig_setting setting);
  static void set_current(dconfig_setting setting, int value);

  DCONFIG_ACCESSORS(KeypadWalking, keypad_walking)
  DCONFIG_ACCESSORS(UrlHotlinking, url_hotlinking)
  DCONFIG_ACCESSORS(CompactMode, compact_mode)
  DCONFIG_ACCESSORS(CmdPushthrough, cmd_pushthrough)
  DCONFIG_ACCESSORS(LocalEcho, local_echo)
  DCONFIG_ACCESSORS(CmdSeparator, cmd_separator)
  DCONFIG_ACCESSORS(DirectionButtonEnable, direction_button_enable)
  DCONFIG_ACCESSORS(HintButtonEnable, hint_button_enable)
  DCONFIG_ACCESSORS(FkeyButtonDisplay, fkey_button_display)
  DCONFIG_ACCESSORS(StatusBar, status_bar)
  DCONFIG_ACCESSORS(SkyBar, sky_bar)
  DCONFIG_ACCESSORS(ExpDisplay, exp_display)
  DCONFIG_ACCESSORS(HpbarEnable, hpbar_enable)
  DCONFIG_ACCESSORS(EnemyHpbarEnable, enemy_hpbar_enable)
  DCONFIG_ACCESSORS(PopupDisplay, popup_display)
  DCONFIG_ACCESSORS(MwScrollbarEnable, mw_scrollbar_enable)
  DCONFIG_ACCESSORS(LockingScrollbackEnable, locking_scrollback_enable)
  DCONFIG_ACCESSORS(GroupStatusDisplay, group_status_display)
  DCONFIG_ACCESSORS(GroupStatusInvertedBars, group_status_inverted_bars)
  DCONFIG_ACCESSORS(CurrentLayout, current_layout)
  DCONFIG_ACCESSORS(CurrentTheme, current_theme)
  DCONFIG_ACCESSORS(CurrentBackgroundTheme, current_background_theme)
  DCONFIG_ACCESSORS(FontColorsSetting, font_colors_setting)
  DCONFIG_ACCESSORS(ThemeBgSetting, theme_bg_setting)
  DCONFIG_ACCESSORS(AutomapDocked, automap_docked)
  DCONFIG_ACCESSORS(AutomapDisplay, automap_display)
  DCONFIG_ACCESSORS(AutomapSize, automap_size)
  DCONFIG_ACCESSORS(InputHeight, input_height)
  DCONFIG_ACCESSORS(ChannelWindowEnable, channel_window_enable)
  DCONFIG_ACCESSORS(ChannelWindowHeight, channel_window_height)
  DCONFIG_ACCESSORS(ChannelWindowDupe, channel_window_dupe)
  DCONFIG_ACCESSORS(ColorflashEnable, colorflash_enable)

  // System settings.
  static int GetSystemAudio();
  static void SetSystemAudio(int on);
  static void create_default_uuid();
  static void set_uuid(const char* text);

  // Fonts, menus and popup windows.
  // The fonts in use, as the window has them. A value the client does not
  // draw as written (configured_font_value.h) stays in the record (the
  // fonts are drawn with a fallback) until the user picks a font: pick_*
  // store the picked face.
  static void store_main_font(const wxFont& font);
  static void store_button_font(const wxFont& font);
  static void pick_main_font(const wxFont& font);
  static void pick_button_font(const wxFont& font);
  static void apply_font();
  static void apply_theme_checks();
  static void apply_menu_checks();
  static void reset_to_defaults();
  static void GetPopupWindowGeometry(popup_window_geometry* out, const char* window_name);
  static void SetPopupWindowGeometry(const popup_window_geometry& record);

  // Configuration files (dconfig_files.cpp).
  static void load_system_config_if_directory();
  static void load_system_config_file();
  // 1 when the system file and the own file of every record whose name a
  // file can hold were saved; a file not saved is told in the main window
  // (settings_save_notices.h).
  static int save_system_config_file();
  int save_char_config_file() const;
};

#undef DCONFIG_ACCESSORS

void load_system_config();
void save_system_config();
// Reads the system file at path into the settings in memory, its
// curr_config into *curr_config, and nothing more: no record is chosen, no
// file removed or saved. A file that is there but cannot be read whole is
// noted (unreadable_config_files.h).
void read_system_config_file(const std::string& path, std::string* curr_config);

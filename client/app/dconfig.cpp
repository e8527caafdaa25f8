/*
 * Keeps one configuration record per character name in a list that lives for the whole process,
 * with one record current at a time. The static getters and setters read and write the current
 * record's settings. set_current looks up each setting's setter kind in dconfig_settings and
 * passes the change on to the window link as menu checks, layout, repaint and a status flag.
 * Nothing reaches the window until set_window_link has given a link, and every helper checks for
 * it, so records can change without a window. select_for_player makes a record current before
 * applying its menu checks and fonts, because those read current().
 */
#include "dconfig.h"

#include "character_file_places.h"
#include "config_system_settings.h"
#include "config_window_link.h"
#include "configured_font_value.h"
#include "sent_line_text.h"
#include "session_only_values.h"
#include "settings_file_versions.h"
#include "vorn_clock.h"
#include "vorn_hex_digit.h"
#include "vorn_random.h"
#include "vorn_text_utils.h"
#include "vorn_debug_log.h"
#include "vorn_glyph_font.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <wx/font.h>
#include <wx/string.h>

#include <cstring>

namespace {

// Null until set_window_link is called. Each helper below tests it, so settings can be stored and
// read with no window at all.
config_window_link* the_window_link = nullptr;

// An id of 0 or below names no menu item and is skipped; any nonzero value checks the item.
void check_item(int id, int value)
{
  if (the_window_link && id > 0)
    the_window_link->check_menu_item(id, value != 0);
}

void flag_status()
{
  if (the_window_link)
    the_window_link->flag_client_status();
}

void layout_and_repaint()
{
  if (the_window_link) {
    the_window_link->do_layout();
    the_window_link->repaint();
  }
}

// False while no link exists. Callers therefore use the link unchecked inside an if (playing()).
bool playing()
{
  return the_window_link && the_window_link->is_playing();
}

// The bar index for set_vitals_bar: the experience display is 0, the own hit-point bar is 1, and
// every other setting (the enemy bar) is 2.
int vitals_bar_of(dconfig_setting setting)
{
  if (setting == cfg_exp_display)
    return 0;
  if (setting == cfg_hpbar_enable)
    return 1;
  return 2;
}

// The vitals display as a whole stays shown while at least one of its three bars is on.
bool any_vitals_on(const DConfig& record)
{
  return record.value(cfg_exp_display) || record.value(cfg_hpbar_enable) ||
         record.value(cfg_enemy_hpbar_enable);
}

}  // namespace

// The geometry handed out for a window that has no stored entry: at 48,48 with all sizes 0 and an
// empty name.
popup_window_geometry::popup_window_geometry() : x(48), y(48), columns(0), rows(0), width(0), height(0)
{
  name[0] = 0;
}

void popup_window_geometry::set_name(const char* text)
{
  if (!text)
    text = "";
  // strncpy leaves no terminator when the text fills all NAME_SIZE - 1 bytes, so the next line
  // adds one. A longer name is cut to NAME_SIZE - 1 characters.
  std::strncpy(name, text, NAME_SIZE - 1);
  name[NAME_SIZE - 1] = 0;
}

DConfig::DConfig()
{
  // Before start-up has made the glyph fonts, the record starts from their
  // start sizes and no face; the faces are taken when the fonts are stored.
  font_size = main_font_size;
  if (main_font)
    font = main_font->GetNativeFontInfoDesc().utf8_str().data();
  // 6 is the button size only while no button glyph font exists yet; otherwise the font's own size
  // replaces it.
  button_font_size = 6;
  if (::button_font) {
    button_font = ::button_font->GetNativeFontInfoDesc().utf8_str().data();
    button_font_size = ::button_font->GetPointSize();
  }
  // Fills only the settings array; the fonts taken above, the name and the popup list are not
  // touched.
  set_defaults();
}

DConfig::~DConfig() = default;

void DConfig::copy_from(const DConfig& other)
{
  // Without this guard, clearing the popup list would also empty the source being iterated, and
  // the copy would lose every entry.
  if (this == &other)
    return;
  name = other.name;
  font = other.font;
  font_size = other.font_size;
  button_font = other.button_font;
  button_font_size = other.button_font_size;
  std::memcpy(settings, other.settings, sizeof settings);
  popup_window_list.clear();
  // Each duplicate goes to the front as it is made, so the copy's order is
  // the reverse of the original's.
  for (const popup_window_geometry& g : other.popup_window_list)
    popup_window_list.push_front(g);
}

void DConfig::set_defaults()
{
  for (int i = 0; i < cfg_setting_count; ++i)
    settings[i] = dconfig_settings[i].default_value;
}

// Each setting is repaired against its own range from dconfig_settings. font_size is held between
// FONT_SIZE_LOW and FONT_SIZE_HIGH. The button font size is not checked here.
void DConfig::validate()
{
  for (int i = 0; i < cfg_setting_count; ++i)
    repair_configured_setting(dconfig_settings[i].name, dconfig_settings[i].range, &settings[i]);
  repair_configured_setting("font_size", {clamp_range, FONT_SIZE_LOW, FONT_SIZE_HIGH, 10}, &font_size);
}

void DConfig::set_name(const char* text)
{
  // A null name is stored as empty, so name_matches(nullptr) finds the unnamed record.
  name = text ? text : "";
}

bool DConfig::name_matches(const char* text) const
{
  return name == (text ? text : "");
}

namespace {

std::string description_of(const wxFont& f) { return f.GetNativeFontInfoDesc().utf8_str().data(); }

}  // namespace

// The glyph font describes what is drawn: a fallback for a value the
// client cannot draw as written (a face this machine lacks, no face), the
// client's own UTF-8 form for a face written in Latin-1. Either way the
// record keeps the value as written, with the size in use, until a font is
// picked (pick_font).
void DConfig::set_font_from(const wxFont& f)
{
  if (font_value_follows_font_in_use(font))
    font = description_of(f);
  // The size always follows the font in use, even when the written face value is kept.
  font_size = f.GetPointSize();
}

void DConfig::set_button_font_from(const wxFont& f)
{
  if (font_value_follows_font_in_use(button_font))
    button_font = description_of(f);
  button_font_size = f.GetPointSize();
}

// Unlike set_font_from, a picked font always replaces the stored value, face included. With no
// current record nothing is stored.
void DConfig::pick_main_font(const wxFont& f)
{
  if (DConfig* record = current()) {
    record->font = description_of(f);
    record->font_size = f.GetPointSize();
  }
}

void DConfig::pick_button_font(const wxFont& f)
{
  if (DConfig* record = current()) {
    record->button_font = description_of(f);
    record->button_font_size = f.GetPointSize();
  }
}

config_list& DConfig::get_list()
{
  // Never deleted, so no order of static destruction can leave a reference to a destroyed list.
  static config_list* list = new config_list;  // lives to the end of the process
  return *list;
}

// Records are keyed by name. An existing record of the same name is overwritten in place, so
// pointers to it (such as current_char_cfg) stay valid. Otherwise a copy is appended. Because an
// unnamed record matches an unnamed one, adding two blank records leaves one.
DConfig* DConfig::add(const DConfig& record)
{
  config_list& list = get_list();
  for (auto& stored : list.configs) {
    if (stored->name_matches(record.name.c_str())) {
      if (vorn_debug_level > 2)
        vorn_client_debug_printf("DConfig::add(), replacing config for %s.\n",
                                 vorn_log_quote(record.name.c_str()).text());
      stored->copy_from(record);
      return stored.get();
    }
  }
  list.configs.push_back(std::make_unique<DConfig>());
  list.configs.back()->copy_from(record);
  return list.configs.back().get();
}

DConfig* DConfig::find(const char* name)
{
  for (auto& stored : get_list().configs)
    if (stored->name_matches(name))
      return stored.get();
  return nullptr;
}

DConfig* DConfig::find_or_load(const char* name)
{
  DConfig* found = find(name);
  // A record already in the list is used as it is, and only a miss goes on to get_or_load.
  return found ? found : get_or_load(name);
}

// A null old record gives a default record under the name. An unnamed old record is renamed in
// place rather than copied. A named one is copied under the new name and left unchanged. In the
// first and last cases add may overwrite a stored record of that name.
DConfig* DConfig::create_new_config(const char* name, DConfig* old)
{
  if (!old) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Error in DConfig::create_new_config(), NULL old config?  Creating new.\n");
    DConfig fresh;
    fresh.set_name(name);
    return add(fresh);
  }
  if (!old->has_name()) {
    if (vorn_debug_level > 2)
      vorn_client_debug_printf(
          "DConfig::create_new_config() - attaching name '%s' to current blank config.\n",
          vorn_log_quote(name).text());
    old->set_name(name);
    return old;
  }
  if (vorn_debug_level > 2)
    vorn_client_debug_printf(
        "DConfig::create_new_config() - making a copy of current config '%s' to create config '%s'.\n",
        vorn_log_quote(old->name.c_str()).text(), vorn_log_quote(name).text());
  DConfig copy;
  copy.copy_from(*old);
  copy.set_name(name);
  return add(copy);
}

void DConfig::setup_default_config(const char* previous)
{
  config_list& list = get_list();
  if (previous && previous[0]) {
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("DConfig::setup_default_config() - trying to use previous config '%s'.\n",
                               vorn_log_quote(previous).text());
    list.current_char_cfg = find_or_load(previous);
    if (list.current_char_cfg)
      return;
    if (vorn_debug_level > 2)
      vorn_client_debug_printf(
          "DConfig::setup_default_config() - unable to load or find previous config, using default.\n");
  } else if (vorn_debug_level > 2) {
    vorn_client_debug_printf("DConfig::setup_default_config() - no previous config specified, using default.\n");
  }
  // An unnamed fresh record matches an unnamed stored one in add, so repeated fallbacks reuse one
  // blank record instead of piling them up.
  DConfig fresh;
  list.current_char_cfg = add(fresh);
}

void DConfig::select_for_player(const char* name)
{
  config_list& list = get_list();
  DConfig* record = find_or_load(name);
  if (!record)
    record = create_new_config(name, list.current_char_cfg);
  // The record must be current before the apply steps, because each of them reads current(). The
  // glyph fonts are updated in apply_font before the window is told to apply them.
  list.current_char_cfg = record;
  apply_theme_checks();
  apply_menu_checks();
  apply_font();
  if (the_window_link) {
    the_window_link->apply_main_font();
    the_window_link->apply_button_font();
  }
}

void DConfig::reset_all_for_tests()
{
  config_list& list = get_list();
  // All records are destroyed, so any pointer obtained earlier from add, find or current() no
  // longer points to a live record.
  list.current_char_cfg = nullptr;
  list.configs.clear();
  list.system_audio_enable = 1;
  uuid[0] = 0;
  uuid_create_time = last_voting_time = last_voting_reminder_time = 0;
  voting_reminders = 1;
  // A fresh configuration has read no file yet.
  forget_settings_file_versions();
  forget_session_only_values();
  forget_character_file_refusals();
  // Faces too: a configuration that named a font face must not leave it to
  // the next, whose text would then be measured in another font.
  main_font_size = 8;
  restore_glyph_fonts_as_made(main_font_size);
  for (vote_menu_entry& entry : vote_menu_entries) {
    set_vote_menu_text(&entry.name, nullptr);
    set_vote_menu_text(&entry.url, nullptr);
  }
}

void DConfig::set_window_link(config_window_link* link) { the_window_link = link; }
config_window_link* DConfig::window_link() { return the_window_link; }

int DConfig::get_current(dconfig_setting setting)
{
  DConfig* record = current();
  // Reads 0 for every setting while no record is current.
  return record ? record->settings[setting] : 0;
}

void DConfig::set_current(dconfig_setting setting, int value)
{
  DConfig* record = current();
  if (!record)
    return;
  const dconfig_setting_info& info = dconfig_settings[setting];
  config_window_link* w = the_window_link;
  // Worked out before anything is stored, because the first group below stores before returning.
  // For example, setting cfg_status_bar to the value it already has leaves the window untouched.
  const bool changed = record->settings[setting] != value;

  // Setters in this group store the value and act on every call, changed or not.
  switch (info.setter) {
  case setter_none:
  case setter_store:
    record->settings[setting] = value;
    return;
  case setter_store_flag:
    record->settings[setting] = value;
    flag_status();
    return;
  case setter_check:
    record->settings[setting] = value;
    check_item(info.menu_item, value);
    return;
  case setter_check_font:
    record->settings[setting] = value;
    check_item(info.menu_item, value);
    if (w)
      w->apply_main_font();
    return;
  case setter_check_flag:
    record->settings[setting] = value;
    check_item(info.menu_item, value);
    flag_status();
    return;
  default:
    break;
  }

  // The rest change the window, and only when the value really changes.
  if (!changed)
    return;
  record->settings[setting] = value;
  switch (info.setter) {
  case setter_panel:
    check_item(info.menu_item, value);
    layout_and_repaint();
    break;
  case setter_status_bar:
    check_item(info.menu_item, value);
    // playing() is true only with a link, so w is not null here.
    if (playing())
      w->show_status_bar(value != 0);
    layout_and_repaint();
    break;
  case setter_sky_bar:
    check_item(info.menu_item, value);
    if (playing())
      w->show_sky_display(value != 0);
    layout_and_repaint();
    break;
  case setter_vitals:
    // The enemy bar gets index 2 before its menu check, and the other two get their index from
    // vitals_bar_of after it. Each change reaches set_vitals_bar once.
    if (setting == cfg_enemy_hpbar_enable && w)
      w->set_vitals_bar(2, value != 0);
    check_item(info.menu_item, value);
    if (setting != cfg_enemy_hpbar_enable && w)
      w->set_vitals_bar(vitals_bar_of(setting), value != 0);
    if (playing())
      w->show_vitals_display(any_vitals_on(*record));
    layout_and_repaint();
    break;
  case setter_scrollbar:
    check_item(info.menu_item, value);
    if (w) {
      w->apply_main_scrollbar_setting();
      w->repaint();
    }
    return;  // the server is not told about the scroll bar
  case setter_group_display:
    // The menu item that belongs to the new value is checked. A value of 0 also hides the group
    // display.
    check_item(group_display_menu_item(value), 1);
    if (value == 0 && w)
      w->hide_group_display();
    layout_and_repaint();
    break;
  case setter_layout:
    check_item(layout_menu_item(value), 1);
    if (w)
      w->relayout_windows();
    break;
  case setter_button_theme:
    check_item(button_theme_menu_item(value), 1);
    if (w)
      w->refresh_all_windows(false);
    break;
  case setter_background_theme:
    check_item(background_theme_menu_item(value), 1);
    if (w)
      w->refresh_all_windows(true);
    break;
  case setter_background_style:
    check_item(background_style_menu_item(value), 1);
    if (w)
      w->refresh_all_windows(true);
    break;
  case setter_channel_window:
    if (w)
      w->show_channel_window(value != 0);
    layout_and_repaint();
    break;
  default:
    break;
  }
  // Every changed setting of the second group except the scroll bar ends here.
  flag_status();
}

int DConfig::GetSystemAudio() { return get_list().system_audio_enable; }

void DConfig::SetSystemAudio(int on)
{
  config_list& list = get_list();
  // Setting the same state twice does nothing, not even the menu check.
  if (on == list.system_audio_enable)
    return;
  list.system_audio_enable = on;
  flag_status();
  if (the_window_link) {
    if (on == 0) {
      the_window_link->stop_audio();
    } else if (!the_window_link->start_audio()) {
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("DConfig::SetSystemAudio() - unable to start audio.  Disabling.\n");
      // The inner call takes the stop path, so it cannot recurse again. For example, on=1 with a
      // failing start: the inner call stores 0, stops audio and unchecks the item, and then the
      // outer call checks the item with the stored 0.
      SetSystemAudio(0);
    }
  }
  check_item(34, list.system_audio_enable);
}

void DConfig::create_default_uuid()
{
  // UUID_LENGTH random hex digits are terminated, and then the first four are overwritten with a
  // fixed prefix. This relies on UUID_LENGTH being at least 4.
  for (int i = 0; i < UUID_LENGTH; ++i)
    uuid[i] = vorn_hex_digit_char(vorn_random_u32());
  uuid[UUID_LENGTH] = 0;
  std::memcpy(uuid, "DFLT", 4);
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("create_default_uuid() - created default uuid '%s'.\n", uuid);
}

void DConfig::set_uuid(const char* text)
{
  // A null or empty identifier gets a newly made default one instead of being stored.
  if (!text || !text[0]) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Error in set_uuid(), null string?\n");
    create_default_uuid();
    return;
  }
  // The identifier is a word of the identification line sent to every
  // server from now on: one server's line feed would become commands sent
  // in the player's name to the next. It is held to the 32 characters that
  // the system file stores and reads back; a longer one is refused rather
  // than cut, so the identifier sent is always one a server chose.
  if (!is_sendable_uuid(text)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Refusing the server's uuid '%s': not one word of 1 to %d characters from 33 to 126; "
                               "keeping '%s'.\n",
                               vorn_log_quote(text).text(), UUID_LENGTH, uuid);
    return;
  }
  char changed[sizeof uuid];
  // is_sendable_uuid has already limited the text to UUID_LENGTH characters, so it fits the buffer
  // of uuid's size without cutting.
  safe_strcpy(changed, text, sizeof changed);
  // The server may repeat the tag as often as it likes: only a new
  // identifier is worth rewriting (and syncing) every configuration file.
  if (std::strcmp(changed, uuid) == 0)
    return;
  std::memcpy(uuid, changed, sizeof uuid);
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("Changed uuid to '%s'.\n", uuid);
  // All three times restart at the same second for the new identifier, and the system file is
  // written at once.
  const int now = static_cast<int>(vorn_gettimeofday_seconds());
  uuid_create_time = now;
  last_voting_reminder_time = now;
  last_voting_time = now;
  save_system_config_file();
}

void DConfig::store_main_font(const wxFont& f)
{
  // Unlike pick_main_font, this keeps a written face value that the font in use cannot replace
  // (see set_font_from).
  if (DConfig* record = current())
    record->set_font_from(f);
}

void DConfig::store_button_font(const wxFont& f)
{
  if (DConfig* record = current())
    record->set_button_font_from(f);
}

namespace {

// The face the value describes at the size, when the client draws it as
// written; else only the size: the target keeps the face it has, the
// fallback.
void give_face(vorn_glyph_font* target, const std::string& value, int size)
{
  if (!target)
    return;
  font_value_reading reading = read_font_value(value);
  if (reading.kind == font_value_reading::drawn) {
    reading.font.SetPointSize(size);
    target->set_font(reading.font);
  } else {
    target->SetPointSize(size);
  }
}

// The one line that tells of a value of the record's (the element name)
// that the client does not draw as written, and the face drawn instead.
void log_font_not_drawn(const char* name, const std::string& value, const vorn_glyph_font* target,
                        std::string* told)
{
  // told holds the last value reported, so the same failing value is logged once per record. Empty
  // and drawn values are never stored there; switching to another bad value and back logs the
  // first one again.
  if (!target || vorn_debug_level <= 0 || value == *told)
    return;
  const font_value_reading reading = read_font_value(value);
  if (reading.kind != font_value_reading::empty && reading.kind != font_value_reading::drawn)
    *told = value;
  // Read before give_face runs in apply_font. For every reported kind give_face changes only the
  // size, so this is also the face drawn afterwards.
  const std::string instead = target->GetFaceName().utf8_str().data();
  switch (reading.kind) {
  case font_value_reading::missing_face:
    vorn_client_debug_printf("The face '%s' of the configured %s '%s' is not on this machine; drawing with '%s' "
                             "until another font is picked.\n",
                             vorn_log_quote(reading.face.c_str()).text(), name, vorn_log_quote(value.c_str()).text(),
                             vorn_log_quote(instead.c_str()).text());
    break;
  case font_value_reading::no_face:
    vorn_client_debug_printf("The configured %s '%s' names no face; drawing with '%s' until another font is "
                             "picked.\n",
                             name, vorn_log_quote(value.c_str()).text(), vorn_log_quote(instead.c_str()).text());
    break;
  case font_value_reading::bad_size:
    vorn_client_debug_printf("The configured %s '%s' gives a size of 0 or below; drawing with '%s' until another "
                             "font is picked.\n",
                             name, vorn_log_quote(value.c_str()).text(), vorn_log_quote(instead.c_str()).text());
    break;
  case font_value_reading::unread:
    vorn_client_debug_printf("The configured %s '%s' is not read as a font as written; drawing with '%s' until "
                             "another font is picked.\n",
                             name, vorn_log_quote(value.c_str()).text(), vorn_log_quote(instead.c_str()).text());
    break;
  case font_value_reading::empty:
  case font_value_reading::drawn:
    break;
  }
}

}  // namespace

void DConfig::apply_font()
{
  DConfig* record = current();
  if (!record) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Error in DConfig::apply_font(), null current_char_cfg.\n");
    return;
  }
  // The global main size follows the record, even when the face cannot be drawn.
  main_font_size = record->font_size;
  log_font_not_drawn("font", record->font, main_font, &record->font_told);
  log_font_not_drawn("button_font", record->button_font, ::button_font, &record->button_font_told);
  give_face(main_font, record->font, record->font_size);
  give_face(::button_font, record->button_font, record->button_font_size);
  // The large button font uses the same value two points bigger: a button_font_size of 6 gives 8.
  give_face(button_font_large, record->button_font, record->button_font_size + 2);
}

void DConfig::apply_theme_checks()
{
  check_item(button_theme_menu_item(GetCurrentTheme()), 1);
  check_item(background_theme_menu_item(GetCurrentBackgroundTheme()), 1);
  check_item(background_style_menu_item(GetThemeBgSetting()), 1);
  if (the_window_link)
    the_window_link->refresh_all_windows(false);
  flag_status();
}

void DConfig::apply_menu_checks()
{
  DConfig* record = current();
  if (!record)
    return;
  config_window_link* w = the_window_link;
  check_item(layout_menu_item(GetCurrentLayout()), 1);
  check_item(group_display_menu_item(GetGroupStatusDisplay()), 1);
  check_item(14, GetStatusBar());
  check_item(15, GetSkyBar());
  check_item(16, GetHpbarEnable());
  check_item(18, GetEnemyHpbarEnable());
  check_item(17, GetExpDisplay());
  // playing() guarantees that w is not null inside this branch.
  if (playing()) {
    w->show_vitals_display(any_vitals_on(*record));
    w->show_status_bar(GetStatusBar() != 0);
  }
  check_item(25, GetColorflashEnable());
  check_item(23, GetChannelWindowEnable());
  check_item(24, GetChannelWindowDupe());
  if (w)
    w->show_channel_window(GetChannelWindowEnable() != 0);
  check_item(10, GetPopupDisplay());
  check_item(13, GetFkeyButtonDisplay());
  check_item(12, GetDirectionButtonEnable());
  check_item(11, GetHintButtonEnable());
  check_item(30, GetMwScrollbarEnable());
  check_item(33, GetCompactMode());
  check_item(69, GetAutomapDisplay());
  check_item(70, GetAutomapDocked());
  // The input switches and the text palette follow the record too, so that a
  // different character's settings show in the menus as soon as it is current.
  check_item(22, GetGroupStatusInvertedBars());
  check_item(26, GetCmdPushthrough());
  check_item(27, GetCmdSeparator());
  check_item(28, GetLocalEcho());
  check_item(29, GetKeypadWalking());
  check_item(31, GetLockingScrollbackEnable());
  check_item(32, GetUrlHotlinking());
  check_item(font_colors_menu_item(GetFontColorsSetting()), 1);
  if (w) {
    w->apply_font_colors(GetFontColorsSetting());
    w->set_automap_zoom(GetAutomapSize());
    w->update_map_menu();
    w->show_automap();
    w->apply_main_scrollbar_setting();
    w->relayout_windows();
  }
  flag_status();
}

void DConfig::reset_to_defaults()
{
  DConfig* record = current();
  if (!record)
    return;
  // The defaults are stored first. The listed switches are then passed through their own setters
  // with those values, and apply_menu_checks brings the menus and the window in line with the
  // rest.
  record->set_defaults();
  SetCmdPushthrough(record->value(cfg_cmd_pushthrough));
  SetLocalEcho(record->value(cfg_local_echo));
  SetCmdSeparator(record->value(cfg_cmd_separator));
  SetKeypadWalking(record->value(cfg_keypad_walking));
  SetLockingScrollbackEnable(record->value(cfg_locking_scrollback_enable));
  SetUrlHotlinking(record->value(cfg_url_hotlinking));
  SetChannelWindowDupe(record->value(cfg_channel_window_dupe));
  SetColorflashEnable(record->value(cfg_colorflash_enable));
  apply_menu_checks();
}

void DConfig::GetPopupWindowGeometry(popup_window_geometry* out, const char* window_name)
{
  if (!out)
    return;
  *out = popup_window_geometry();
  out->set_name(window_name);
  DConfig* record = current();
  if (!record)
    return;
  for (const popup_window_geometry& g : record->popup_window_list) {
    if (std::strcmp(g.name, out->name) == 0) {
      out->x = g.x;
      out->y = g.y;
      out->columns = g.columns;
      out->rows = g.rows;
      out->width = g.width;
      out->height = g.height;
      return;
    }
  }
}

void DConfig::SetPopupWindowGeometry(const popup_window_geometry& record_in)
{
  DConfig* record = current();
  if (!record)
    return;
  for (popup_window_geometry& g : record->popup_window_list) {
    // A stored entry is updated in place and keeps its position in the list; only a name not yet
    // stored adds an entry.
    if (std::strncmp(g.name, record_in.name, popup_window_geometry::NAME_SIZE) == 0) {
      g.x = record_in.x;
      g.y = record_in.y;
      g.columns = record_in.columns;
      g.rows = record_in.rows;
      g.width = record_in.width;
      g.height = record_in.height;
      return;
    }
  }
  popup_window_geometry fresh = record_in;
  // A name that fills the whole array is cut to NAME_SIZE - 1 characters, as set_name does.
  fresh.name[popup_window_geometry::NAME_SIZE - 1] = 0;
  // Full: the record stored longest ago makes room.
  if (record->popup_window_list.size() >= popup_window_geometry::RECORD_LIMIT)
    record->popup_window_list.pop_back();
  // New entries go to the front, so the back holds the first one stored. For example, with
  // RECORD_LIMIT entries already stored, a new name drops the entry at the back.
  record->popup_window_list.push_front(fresh);
}

// The configuration's two kinds of file: the system file "yorvane.cfg" and
// one file per character in "char_configs", both in the framework's XML
// dialect. Files are read once and replaced whole (atomic_file_save).
// GUI thread only.
#include "vorn_atomic_file_save.h"
#include "config_file_paths.h"
#include "config_file_size_bound.h"
#include "config_system_settings.h"
#include "dconfig.h"
#include "config_files_directory.h"
#include "vorn_config_directory.h"
#include "sent_line_text.h"
#include "server_settings.h"
#include "setting_repair.h"
#include "unreadable_config_files.h"
#include "vorn_debug_log.h"
#include "vorn_file_system.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_what_is_at.h"
#include "vorn_whole_number.h"
#include "vorn_words.h"
#include "vorn_xml_file_reader.h"
#include "vorn_xml_file_writer.h"
#include "popup_geometry_bounds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum { TAG_SIZE = 1000, LONG_TEXT_SIZE = 10000, SHORT_TEXT_SIZE = 1000 };

// What the log says of a value the reader refused.
const char* refusal_reason(vorn_xml_reader::value_fault fault)
{
  switch (fault) {
  case vorn_xml_reader::VALUE_BAD_BYTE:
    return "a byte outside 32-126 (such bytes are written as &#233;)";
  case vorn_xml_reader::VALUE_MALFORMED:
    return "not ended by its own end tag";
  case vorn_xml_reader::VALUE_UNFINISHED:
    return "the file ends inside it";
  default:
    return "unreadable";
  }
}

// Reads an element's text value into dest (size bytes with its NUL). A value
// the reader refuses, or one longer than its field, is refused whole and
// logged, and dest is left empty: cut or mangled, it would be used and saved
// back as something the file never said. The length is that of the decoded
// text, the text the client wrote. The log names the element by name, the
// client's own spelling of it: the file's start tag may hold anything after
// the name (a line feed, a terminal's control bytes).
bool read_text(vorn_xml_reader& reader, const char* name, char* dest, int size)
{
  // At least a log quote's worth is kept, so that a refusal shows the
  // value's start with its whole length.
  std::vector<char> value(std::max(size, VORN_LOG_QUOTE_LIMIT + 1));
  const bool read = reader.read_data(value.data(), static_cast<int>(value.size()));
  const size_t length = reader.value_length();
  dest[0] = 0;
  if (read && length < static_cast<size_t>(size)) {
    std::memcpy(dest, value.data(), length + 1);
    return true;
  }
  if (vorn_debug_level > 0) {
    const vorn_log_quote quoted(value.data(), length);
    if (read)
      vorn_client_debug_printf("Ignoring configured %s '%s': longer than %d characters.\n", name, quoted.text(),
                               size - 1);
    else
      vorn_client_debug_printf("Ignoring configured %s '%s': %s.\n", name, quoted.text(),
                               refusal_reason(reader.last_value_fault()));
  }
  return false;
}

bool read_text(vorn_xml_reader& reader, const char* name, std::string* dest, int size)
{
  std::vector<char> buffer(size);
  if (!read_text(reader, name, buffer.data(), size))
    return false;
  *dest = buffer.data();
  return true;
}

// An integer value: a decimal int read whole, from low to high (the range
// its use allows). Anything else leaves *dest unchanged (its default, which
// the next save writes) and is logged under name, as read_text's are, with
// the value kept; a whole number outside the range as a repair.
void read_int(vorn_xml_reader& reader, const char* name, int* dest, int low = INT_MIN, int high = INT_MAX)
{
  char text[100];
  if (!read_text(reader, name, text, sizeof text))
    return;
  int value = 0;
  if (!vorn_parse_whole_int(text, &value)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Ignoring configured %s '%s': not a whole number from %d to %d; using %d.\n", name,
                               vorn_log_quote(text).text(), low, high, *dest);
    return;
  }
  repair_configured_setting(name, {clamp_range, low, high, *dest}, &value);
  *dest = value;
}

void write_value(vorn_xml_writer& writer, const char* tag, const char* value)
{
  writer.write_tag(tag, 0, nullptr);
  writer.write_string(value ? value : "");
  writer.end_tag(tag, 0);
}

void write_value(vorn_xml_writer& writer, const char* tag, int value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  write_value(writer, tag, text);
}

void remove_file(const char* directory, const char* name)
{
  unlink(config_path(directory, name).c_str());
}

const char* config_directory() { return config_files_directory(); }

// Why "char_configs" takes no file, in words for the log.
std::string character_directory_refusal(const std::string& path)
{
  switch (vorn_look_at_path(path.c_str()).kind) {
  case VORN_PATH_NOTHING:
  case VORN_PATH_UNKNOWN:
    return "unable to create directory '" + path + "'";
  case VORN_PATH_LINK:
    return "'" + path + "' is a link, and the client writes into no linked folder";
  case VORN_PATH_DIRECTORY:
    return "the directory '" + path + "' takes no new files";
  default:
    return "'" + path + "' is not a directory";
  }
}

enum { VOTE_MENU_NAME_SIZE = 40 };

// "vote_menu<i>_name" / "vote_menu<i>_url": the entry's field, with the
// element's name in name (VOTE_MENU_NAME_SIZE bytes); else NULL.
char** vote_menu_field(const char* tag, char* name)
{
  for (int i = 0; i < VOTE_MENU_ENTRY_COUNT; ++i) {
    std::snprintf(name, VOTE_MENU_NAME_SIZE, "vote_menu%d_name", i);
    if (same_word(tag, name))
      return &vote_menu_entries[i].name;
    std::snprintf(name, VOTE_MENU_NAME_SIZE, "vote_menu%d_url", i);
    if (same_word(tag, name))
      return &vote_menu_entries[i].url;
  }
  return nullptr;
}

int setting_of_tag(const char* tag)
{
  for (int i = 0; i < cfg_setting_count; ++i)
    if (same_word(tag, dconfig_settings[i].name))
      return i;
  return -1;
}

bool has_popup_record(const DConfig& record, const char* name)
{
  for (const popup_window_geometry& g : record.popup_window_list)
    if (std::strcmp(g.name, name) == 0)
      return true;
  return false;
}

void load_popup_window_list(vorn_xml_reader& reader, DConfig* record)
{
  char tag[TAG_SIZE];
  while (reader.read_tag(tag, sizeof tag)) {
    if (!same_word(tag, "single_popup_window")) {
      reader.skip_data();
      continue;
    }
    popup_window_geometry g;
    bool name_refused = false;
    char inner[TAG_SIZE];
    while (reader.read_tag(inner, sizeof inner)) {
      if (same_word(inner, "name")) {
        char name[popup_window_geometry::NAME_SIZE];
        name_refused = !read_text(reader, "name", name, sizeof name);
        g.set_name(name);
      } else if (same_word(inner, "x")) {
        read_int(reader, "x", &g.x, -POPUP_SCREEN_LIMIT, POPUP_SCREEN_LIMIT);
      } else if (same_word(inner, "y")) {
        read_int(reader, "y", &g.y, -POPUP_SCREEN_LIMIT, POPUP_SCREEN_LIMIT);
      } else if (same_word(inner, "width")) {
        read_int(reader, "width", &g.width, 0, POPUP_SCREEN_LIMIT);
      } else if (same_word(inner, "height")) {
        read_int(reader, "height", &g.height, 0, POPUP_SCREEN_LIMIT);
      } else {
        reader.skip_data();
      }
    }
    // Records past the limit, and records of a name that does not fit its
    // field, are read and dropped; so are later records of a name already
    // read (older files hold many of one name), since a window uses only one.
    if (!name_refused && record->popup_window_list.size() < popup_window_geometry::RECORD_LIMIT &&
        !has_popup_record(*record, g.name))
      record->popup_window_list.push_front(g);
  }
}

void load_xml_single_config(vorn_xml_reader& reader, DConfig* record)
{
  char tag[TAG_SIZE];
  while (reader.read_tag(tag, sizeof tag)) {
    const int setting = setting_of_tag(tag);
    int older = 0;
    if (setting >= 0) {
      read_int(reader, dconfig_settings[setting].name, &record->settings[setting]);
    } else if (same_word(tag, "name")) {
      std::string name;
      read_text(reader, "name", &name, LONG_TEXT_SIZE);
      record->set_name(name.c_str());
    } else if (same_word(tag, "font")) {
      read_text(reader, "font", &record->font, LONG_TEXT_SIZE);
    } else if (same_word(tag, "button_font")) {
      read_text(reader, "button_font", &record->button_font, LONG_TEXT_SIZE);
    } else if (same_word(tag, "font_size")) {
      read_int(reader, "font_size", &record->font_size, DConfig::FONT_SIZE_LOW, DConfig::FONT_SIZE_HIGH);
    } else if (same_word(tag, "button_font_size")) {
      read_int(reader, "button_font_size", &record->button_font_size, DConfig::FONT_SIZE_LOW, DConfig::FONT_SIZE_HIGH);
    } else if (same_word(tag, "use_new_layout")) {
      read_int(reader, "use_new_layout", &older);
      record->settings[cfg_current_layout] = older ? 1 : 0;
    } else if (same_word(tag, "bright_color_display")) {
      read_int(reader, "bright_color_display", &older);
      if (older)
        record->settings[cfg_font_colors_setting] = 1;
    } else if (same_word(tag, "zmud_color_display")) {
      read_int(reader, "zmud_color_display", &older);
      if (older)
        record->settings[cfg_font_colors_setting] = 2;
    } else if (same_word(tag, "gmud_color_display")) {
      read_int(reader, "gmud_color_display", &older);
      if (older)
        record->settings[cfg_font_colors_setting] = 3;
    } else if (same_word(tag, "popup_window_list")) {
      load_popup_window_list(reader, record);
    } else {
      reader.skip_data();
    }
  }
  record->validate();
}

// One "single_config" element into the list; expected_name, when given,
// must be the record's name exactly.
void load_xml_single_system_config(vorn_xml_reader& reader, const char* expected_name)
{
  DConfig loaded;
  load_xml_single_config(reader, &loaded);
  if (!loaded.has_name()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "Error in DConfig::load_xml_single_system_config(), missing name for loaded config.  Ignoring.\n");
    return;
  }
  if (expected_name && !loaded.name_matches(expected_name)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "Error in DConfig::load_xml_single_system_config(), got bad name '%s' for loaded config '%s'.\n",
          vorn_log_quote(loaded.name.c_str()).text(), vorn_log_quote(expected_name).text());
    return;
  }
  DConfig::add(loaded);
  if (vorn_debug_level > 2) {
    // Faces are the file's text, up to 9999 characters: quoted.
    vorn_client_debug_printf("DConfig::load_xml_single_system_config() - Font size %d, '%s'.\n", loaded.font_size,
                             vorn_log_quote(loaded.font.c_str()).text());
    vorn_client_debug_printf("DConfig::load_xml_single_system_config() - Button font size %d, '%s'.\n",
                             loaded.button_font_size, vorn_log_quote(loaded.button_font.c_str()).text());
  }
}

void load_xml_system_config(vorn_xml_reader& reader, std::string* curr_config)
{
  char tag[TAG_SIZE];
  server_settings& servers = stored_server_settings();
  while (reader.read_tag(tag, sizeof tag)) {
    char** vote_field = nullptr;
    char vote_name[VOTE_MENU_NAME_SIZE];
    if (same_word(tag, "curr_config")) {
      // The current record's name, as long as the record's own name field.
      read_text(reader, "curr_config", curr_config, LONG_TEXT_SIZE);
    } else if (same_word(tag, "system_audio_enable")) {
      // A switch: like the record's switches, only bit 0 counts.
      int& audio = DConfig::get_list().system_audio_enable;
      read_int(reader, "system_audio_enable", &audio);
      repair_configured_setting("system_audio_enable", switch_rule, &audio);
    } else if (same_word(tag, "uuid")) {
      char text[SHORT_TEXT_SIZE];
      if (!read_text(reader, "uuid", text, sizeof text)) {
        uuid[0] = 0;
      } else if (is_sendable_uuid(text)) {
        std::memcpy(uuid, text, std::strlen(text) + 1);
        if (vorn_debug_level > 2)
          vorn_client_debug_printf("load_xml_system_config() - loaded uuid '%s'.\n",
                                   vorn_log_quote(uuid).text());
      } else {
        // Sent as a word of the identification line: a hand-edited line
        // feed would send the rest as a command of its own, and a cut one
        // would be an identifier the file never held.
        DConfig::create_default_uuid();
        if (vorn_debug_level > 0)
          vorn_client_debug_printf("Ignoring configured uuid '%s': not one word of 1 to %d characters from 33 "
                                   "to 126; using new default '%s'.\n",
                                   vorn_log_quote(text).text(), UUID_LENGTH, uuid);
      }
    } else if (same_word(tag, "uuid_create_time")) {
      read_int(reader, "uuid_create_time", &uuid_create_time, 0);
    } else if (same_word(tag, "last_voting_time")) {
      read_int(reader, "last_voting_time", &last_voting_time, 0);
    } else if (same_word(tag, "last_voting_reminder_time")) {
      read_int(reader, "last_voting_reminder_time", &last_voting_reminder_time, 0);
    } else if (same_word(tag, "voting_reminders")) {
      // A switch too: the client status line sends it as one.
      read_int(reader, "voting_reminders", &voting_reminders);
      repair_configured_setting("voting_reminders", switch_rule, &voting_reminders);
    } else if ((vote_field = vote_menu_field(tag, vote_name)) != nullptr) {
      char text[SHORT_TEXT_SIZE];
      if (read_text(reader, vote_name, text, sizeof text))
        set_vote_menu_text(vote_field, text);
    } else if (same_word(tag, "single_config")) {
      load_xml_single_system_config(reader, nullptr);
    } else if (same_word(tag, "game_server") || same_word(tag, "web_host")) {
      const bool game = same_word(tag, "game_server");
      const char* name = game ? "game_server" : "web_host";
      host_and_port* target = game ? &servers.game_server : &servers.web_host;
      char text[SHORT_TEXT_SIZE];
      if (read_text(reader, name, text, sizeof text) && !parse_host_and_port(text, target) && vorn_debug_level > 0)
        vorn_client_debug_printf("Ignoring configured %s '%s': expected host:port.\n", name,
                                 vorn_log_quote(text).text());
    } else if (same_word(tag, "packet_password")) {
      read_text(reader, "packet_password", &servers.packet_password, SHORT_TEXT_SIZE);
    } else if (same_word(tag, "ca_file")) {
      read_text(reader, "ca_file", &servers.ca_file, SHORT_TEXT_SIZE);
    } else {
      reader.skip_data();  // older keys and unknown elements
    }
  }
}

void save_xml_single_config(vorn_xml_writer& writer, const DConfig& record)
{
  writer.write_tag("single_config", 1, nullptr);
  write_value(writer, "name", record.name.c_str());
  write_value(writer, "font", record.font.c_str());
  write_value(writer, "font_size", record.font_size);
  write_value(writer, "button_font", record.button_font.c_str());
  write_value(writer, "button_font_size", record.button_font_size);
  for (dconfig_setting setting : dconfig_file_order)
    write_value(writer, dconfig_settings[setting].name, record.value(setting));
  writer.write_tag("popup_window_list", 1, nullptr);
  for (const popup_window_geometry& g : record.popup_window_list) {
    writer.write_tag("single_popup_window", 1, nullptr);
    write_value(writer, "name", g.name);
    write_value(writer, "x", g.x);
    write_value(writer, "y", g.y);
    write_value(writer, "width", g.width);
    write_value(writer, "height", g.height);
    writer.end_tag("single_popup_window", 1);
  }
  writer.end_tag("popup_window_list", 1);
  writer.end_tag("single_config", 1);
}

void save_xml_system_config(vorn_xml_writer& writer)
{
  const server_settings& servers = stored_server_settings();
  DConfig* current = DConfig::current();
  write_value(writer, "uuid", uuid);
  write_value(writer, "uuid_create_time", uuid_create_time);
  if (current && current->has_name())
    write_value(writer, "curr_config", current->name.c_str());
  write_value(writer, "system_audio_enable", DConfig::get_list().system_audio_enable);
  write_value(writer, "last_voting_time", last_voting_time);
  write_value(writer, "last_voting_reminder_time", last_voting_reminder_time);
  write_value(writer, "voting_reminders", voting_reminders);
  for (int i = 0; i < VOTE_MENU_ENTRY_COUNT; ++i) {
    if (!vote_menu_entries[i].name)
      continue;
    char tag[40];
    std::snprintf(tag, sizeof tag, "vote_menu%d_name", i);
    write_value(writer, tag, vote_menu_entries[i].name);
    std::snprintf(tag, sizeof tag, "vote_menu%d_url", i);
    write_value(writer, tag, vote_menu_entries[i].url);
  }
  write_value(writer, "game_server", format_host_and_port(servers.game_server).c_str());
  write_value(writer, "web_host", format_host_and_port(servers.web_host).c_str());
  write_value(writer, "packet_password", servers.packet_password.c_str());
  write_value(writer, "ca_file", servers.ca_file.c_str());
}

}  // namespace

void load_system_config()
{
  DConfig::load_system_config_if_directory();
  if (vorn_debug_level > 2) {
    vorn_client_debug_printf("load_system_config() - finished\n");
    vorn_client_debug_printf("\n");
  }
  if (config_directory())
    remove_file(config_directory(), "bootname.txt");
}

void DConfig::load_system_config_if_directory()
{
  if (config_directory())
    load_system_config_file();
  else if (vorn_debug_level > 0)
    vorn_client_debug_printf("Unable to load system config - no config file directory.\n");
}

void DConfig::load_system_config_file()
{
  const char* directory = config_directory();
  remove_file(directory, "sound_version.cfg");
  const std::string path = system_config_path(directory);
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("load_system_config_file() - using core config file name '%s'.\n", path.c_str());
  std::string curr_config;
  read_system_config_file(path, &curr_config);
  if (!uuid[0]) {
    create_default_uuid();
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("load_system_config_file() - created default uuid '%s'.\n", uuid);
  }
  setup_default_config(curr_config.c_str());
  apply_font();
}

void read_system_config_file(const std::string& path, std::string* curr_config)
{
  FILE* file = vorn_fopen_regular_file(path.c_str());
  if (!file) {
    // Something there that is no file (a FIFO, a directory) holds no
    // settings to keep: the next save replaces it, or fails and says so.
    if (errno == EINVAL) {
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Unable to load system config - '%s' is not a regular file.\n", path.c_str());
    } else {
      if (errno != ENOENT)  // there, but not for us to read
        note_unreadable_config_file(path);
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Unable to load system config - cannot open config file '%s'.\n", path.c_str());
    }
  } else if (config_file_is_too_large(file, path)) {
    note_unreadable_config_file(path);
    std::fclose(file);
  } else {
    bool read_whole = false;
    std::vector<char> line(LONG_TEXT_SIZE + 1);
    vorn_xml_file_reader reader(file);
    if (!std::fgets(line.data(), static_cast<int>(line.size()), file) ||
        !reader.check_xml_header_string(line.data())) {
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Warning in load_system_config_file() - bad XML header, bailing.\n");
    } else {
      char tag[TAG_SIZE];
      bool found_list = false;
      while (reader.read_tag(tag, sizeof tag)) {
        if (same_word(tag, "system_config_list")) {
          load_xml_system_config(reader, curr_config);
          found_list = true;
        } else {
          if (vorn_debug_level > 0)
            vorn_client_debug_printf("DConfig::load_system_config_file() got unknown tag '%s'\n",
                                     vorn_log_quote(tag).text());
          reader.skip_data();
        }
      }
      // A read that stopped before the end, or met a tag or value it could
      // not take whole, may have passed over settings of the user's.
      read_whole = found_list && reader.read_whole() && !std::ferror(file);
    }
    if (!read_whole)
      note_unreadable_config_file(path);
    std::fclose(file);
  }
}

DConfig* DConfig::get_or_load(const char* name)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("DConfig::get_or_load() - trying load of config '%s'.\n",
                             vorn_log_quote(name).text());
  if (!is_safe_character_file_name(name)) {
    // The name came from the server: never let it choose a path.
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("DConfig::get_or_load() - character name '%s' cannot name a file; not loaded.\n",
                               vorn_log_quote(name).text());
    return nullptr;
  }
  const char* directory = config_directory();
  const std::string old_path = old_character_config_path(directory, name);
  bool old_file = false;
  std::string path = old_path;
  FILE* file = vorn_fopen_regular_file(old_path.c_str());
  if (file) {
    old_file = true;
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("DConfig::get_or_load() - got old style per-char config file '%s'.\n",
                               old_path.c_str());
  } else {
    path = character_config_path(directory, name);
    file = vorn_fopen_regular_file(path.c_str());
    if (!file) {
      if (errno == EINVAL) {
        if (vorn_debug_level > 0)
          vorn_client_debug_printf("DConfig::get_or_load() - '%s' is not a regular file; not loaded.\n",
                                   path.c_str());
        return nullptr;
      }
      if (errno != ENOENT)  // there, but not for us to read
        note_unreadable_config_file(path);
      if (vorn_debug_level > 1)
        vorn_client_debug_printf("DConfig::get_or_load() - no config file for '%s'.\n", path.c_str());
      return nullptr;
    }
  }
  bool read_whole = false;
  if (!config_file_is_too_large(file, path)) {
    vorn_xml_file_reader reader(file);
    char tag[TAG_SIZE];
    while (reader.read_tag(tag, sizeof tag)) {
      if (same_word(tag, "single_config"))
        load_xml_single_system_config(reader, name);
      else
        reader.skip_data();
    }
    read_whole = reader.read_whole() && !std::ferror(file);
  }
  std::fclose(file);
  DConfig* found = find(name);
  const bool usable = found && read_whole;
  if (!usable)
    note_unreadable_config_file(path);
  if (old_file) {
    // What was read moves to "char_configs". No save replaces the older
    // file, and the next start would read it before the moved one: it goes
    // once all of it is safely saved, and one not read whole is set aside.
    // The older file wins over one already in "char_configs", which is then
    // replaced unread: it is kept aside first, as an unreadable one is.
    note_unreadable_config_file(character_config_path(directory, name));
    const bool saved = found && found->save_char_config_file();
    if (usable && saved)
      unlink(old_path.c_str());
    else if (!usable)
      set_aside_unreadable_config_file(old_path);
  }
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("DConfig::get_or_load() - load of config '%s' success.\n", name);
  return found;
}

void save_system_config() { DConfig::save_system_config_file(); }

int DConfig::save_system_config_file()
{
  const char* directory = config_directory();
  if (!directory) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to save system config - no config file directory.\n");
    return 0;
  }
  const std::string path = system_config_path(directory);
  atomic_file_save out(path);
  if (!out.opened()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to save system config - cannot open config file '%s'.\n", path.c_str());
    return 0;
  }
  {
    vorn_xml_file_writer writer(out.stream());
    writer.write_header();
    writer.write_tag("system_config_list", 1, nullptr);
    save_xml_system_config(writer);
    for (const auto& record : get_list().configs)
      if (record->has_name())
        record->save_char_config_file();
    writer.end_tag("system_config_list", 1);
    writer.newline();
  }
  if (!keep_unreadable_config_file(path) || !out.commit()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "Error in DConfig::save_system_config_file(), unable to write to system config file '%s'.\n",
          path.c_str());
    return 0;
  }
  return 1;
}

int DConfig::save_char_config_file() const
{
  if (!is_safe_character_file_name(name.c_str())) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Not saving config for character name '%s': it cannot name a file.\n",
                               vorn_log_quote(name.c_str()).text());
    return 0;
  }
  const char* directory = config_directory();
  const std::string char_directory = character_config_directory(directory);
  const std::string path = character_config_path(directory, name.c_str());
  // A link at "char_configs" would carry every character file wherever it
  // points: the directory must be a real one. The session's changes are
  // then lost, so the log says why at the starting level.
  if (!directory || !vorn_create_and_check_real_directory(char_directory.c_str(), 0700) ||
      !vorn_client_check_config_directory(char_directory.c_str())) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to save config file '%s': %s.\n", path.c_str(),
                               character_directory_refusal(char_directory).c_str());
    return 0;
  }
  atomic_file_save out(path);
  bool saved = false;
  if (out.opened()) {
    {
      vorn_xml_file_writer writer(out.stream());
      save_xml_single_config(writer, *this);
    }
    saved = keep_unreadable_config_file(path) && out.commit();
  }
  if (!saved) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to save config file '%s'.\n", path.c_str());
    return 0;
  }
  return 1;
}

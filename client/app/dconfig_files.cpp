// The configuration's two kinds of file: the system file "yorvane.cfg" and
// one file per character in "char_configs", both in the framework's XML
// dialect. Files are read once and replaced whole (atomic_file_save).
// GUI thread only.
#include "vorn_atomic_file_save.h"
#include "character_file_places.h"
#include "config_file_paths.h"
#include "config_file_size_bound.h"
#include "config_system_settings.h"
#include "dconfig.h"
#include "config_files_directory.h"
#include "vorn_config_directory.h"
#include "sent_line_text.h"
#include "server_settings.h"
#include "session_only_values.h"
#include "repeated_settings_elements.h"
#include "setting_repair.h"
#include "settings_file_versions.h"
#include "settings_save_leftovers.h"
#include "settings_save_notices.h"
#include "settings_file_read.h"
#include "unreadable_config_files.h"
#include "vorn_debug_log.h"
#include "vorn_file_system.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_what_is_at.h"
#include "vorn_whole_number.h"
#include "vorn_words.h"
#include "vorn_xml_file_writer.h"
#include "popup_geometry_bounds.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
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
  case vorn_xml_reader::VALUE_BAD_REFERENCE:
    return "a reference to no character from 1 to 255 (&#0;, &#256;), an unknown entity or a bare &";
  default:
    return "unreadable";
  }
}

// Reads an element's text value into dest (size bytes with its NUL). A value
// the reader refuses, or one longer than its field, is refused whole and
// logged, and dest is left empty: cut or mangled, it would be used and saved
// back as something the file never said. A refused value is not kept, so
// the file is not taken whole: the save that drops the value keeps it first. The length is that of the decoded
// text, the text the client wrote. The log names the element by name, the
// client's own spelling of it: the file's start tag may hold anything after
// the name (a line feed, a terminal's control bytes).
bool read_text(settings_file_read& in, const char* name, char* dest, int size)
{
  vorn_xml_reader& reader = in.reader();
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
  in.refuse_value(name, vorn_log_quote(value.data(), length),
                  read ? "longer than " + std::to_string(size - 1) + " characters"
                       : std::string(refusal_reason(reader.last_value_fault())));
  return false;
}

bool read_text(settings_file_read& in, const char* name, std::string* dest, int size)
{
  std::vector<char> buffer(size);
  if (!read_text(in, name, buffer.data(), size))
    return false;
  *dest = buffer.data();
  return true;
}

// An integer value: a decimal int read whole, from low to high (the range
// its use allows). Anything else leaves *dest unchanged (its default, which
// the next save writes) and is logged under name, as read_text's are, with
// the value kept; a whole number outside the range as a repair.
void read_int(settings_file_read& in, const char* name, int* dest, int low = INT_MIN, int high = INT_MAX)
{
  char text[100];
  if (!read_text(in, name, text, sizeof text))
    return;
  int value = 0;
  if (!vorn_parse_whole_int(text, &value)) {
    in.refuse_value(name, vorn_log_quote(text),
                    "not a whole number from " + std::to_string(low) + " to " + std::to_string(high) + "; using " +
                        std::to_string(*dest));
    return;
  }
  repair_configured_setting(name, {clamp_range, low, high, *dest}, &value);
  *dest = value;
}

void write_value(vorn_xml_writer& writer, const char* tag, const char* value)
{
  // A value no file can carry is left out, and used for the session only.
  if (value && !setting_value_can_be_saved(tag, value))
    return;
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

// Removes a file an older version of the client left at path. It wrote a
// regular file there: a link, a FIFO or a folder at the name is no file of
// the client's, and stays.
void remove_older_versions_file(const std::string& path)
{
  if (vorn_look_at_path(path.c_str()).kind == VORN_PATH_REGULAR_FILE)
    unlink(path.c_str());
}

const char* config_directory() { return config_files_directory(); }

// Why "char_configs" takes no file, in words for the log and the player;
// error is the errno of the call that refused it. The path comes from HOME
// or the start-up directory: quoted.
std::string character_directory_refusal(const std::string& path, int error)
{
  const std::string quoted = "'" + std::string(vorn_log_quote(path.c_str()).text()) + "'";
  const std::string system_words = " (" + std::string(std::strerror(error)) + ")";
  switch (vorn_look_at_path(path.c_str()).kind) {
  case VORN_PATH_NOTHING:
  case VORN_PATH_UNKNOWN:
    return "unable to create directory " + quoted + system_words;
  case VORN_PATH_LINK:
    return quoted + " is a link, and the client writes into no linked folder";
  case VORN_PATH_DIRECTORY:
    return "the directory " + quoted + " takes no new files" + system_words;
  default:
    return quoted + " is not a directory";
  }
}

// Before a save replaces the settings file at path, what the client may not
// drop unseen is kept beside it: a version changed on disk since the client
// read or wrote it, or one it did not read whole. False, with why for the
// player, when that could not be done and the file must stay.
bool keep_before_replacing(const std::string& path, std::string* why)
{
  return keep_settings_file_changed_on_disk(path, why) && keep_unreadable_config_file(path, why);
}

// Replaces the settings file at path with what out holds, once what must be
// kept is kept; false, with why for the player, when it is not replaced.
bool commit_settings_file(const std::string& path, atomic_file_save& out, std::string* why)
{
  if (!out.opened()) {
    *why = out.failure_text();
    return false;
  }
  if (!keep_before_replacing(path, why))
    return false;
  if (!out.commit()) {
    *why = out.failure_text();
    return false;
  }
  note_settings_file_written(path, out.written());
  tell_settings_file_saved(path);
  return true;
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

void load_popup_window_list(settings_file_read& in, DConfig* record)
{
  vorn_xml_reader& reader = in.reader();
  char tag[TAG_SIZE];
  while (reader.read_tag(tag, sizeof tag)) {
    if (!same_word(tag, "single_popup_window")) {
      in.pass_over_unknown(tag);
      continue;
    }
    popup_window_geometry g;
    bool name_refused = false;
    repeated_settings_elements repeats(in);
    char inner[TAG_SIZE];
    while (reader.read_tag(inner, sizeof inner)) {
      for (const char* known : {"name", "x", "y", "width", "height"})
        if (same_word(inner, known))
          repeats.note(known);
      if (same_word(inner, "name")) {
        char name[popup_window_geometry::NAME_SIZE];
        name_refused = !read_text(in, "name", name, sizeof name);
        g.set_name(name);
      } else if (same_word(inner, "x")) {
        read_int(in, "x", &g.x, -POPUP_SCREEN_LIMIT, POPUP_SCREEN_LIMIT);
      } else if (same_word(inner, "y")) {
        read_int(in, "y", &g.y, -POPUP_SCREEN_LIMIT, POPUP_SCREEN_LIMIT);
      } else if (same_word(inner, "width")) {
        read_int(in, "width", &g.width, 0, POPUP_SCREEN_LIMIT);
      } else if (same_word(inner, "height")) {
        read_int(in, "height", &g.height, 0, POPUP_SCREEN_LIMIT);
      } else {
        in.pass_over_unknown(inner);
      }
    }
    // Records of a name that does not fit its field are refused, as any
    // value is (and logged). A later record of a name already read is
    // dropped, since a window uses only one place; as any element given
    // twice, the file then keeps what the client does not. Records past
    // the limit are dropped too.
    if (name_refused)
      continue;
    if (has_popup_record(*record, g.name)) {
      in.leave_out("holds the popup window place of '" + std::string(vorn_log_quote(g.name).text()) +
                   "' more than once, and only the first one is used");
      continue;
    }
    if (record->popup_window_list.size() < popup_window_geometry::RECORD_LIMIT)
      record->popup_window_list.push_front(g);
    else
      in.leave_out("holds more than " + std::to_string(+popup_window_geometry::RECORD_LIMIT) +
                   " popup window places");
  }
}

void load_xml_single_config(settings_file_read& in, DConfig* record)
{
  vorn_xml_reader& reader = in.reader();
  repeated_settings_elements repeats(in);
  char tag[TAG_SIZE];
  while (reader.read_tag(tag, sizeof tag)) {
    const int setting = setting_of_tag(tag);
    int older = 0;
    if (setting >= 0)
      repeats.note(dconfig_settings[setting].name);
    for (const char* known : {"name", "font", "button_font", "font_size", "button_font_size", "use_new_layout",
                              "bright_color_display", "zmud_color_display", "gmud_color_display"})
      if (same_word(tag, known))
        repeats.note(known);
    if (setting >= 0) {
      read_int(in, dconfig_settings[setting].name, &record->settings[setting]);
    } else if (same_word(tag, "name")) {
      std::string name;
      read_text(in, "name", &name, LONG_TEXT_SIZE);
      record->set_name(name.c_str());
    } else if (same_word(tag, "font")) {
      read_text(in, "font", &record->font, LONG_TEXT_SIZE);
    } else if (same_word(tag, "button_font")) {
      read_text(in, "button_font", &record->button_font, LONG_TEXT_SIZE);
    } else if (same_word(tag, "font_size")) {
      read_int(in, "font_size", &record->font_size, DConfig::FONT_SIZE_LOW, DConfig::FONT_SIZE_HIGH);
    } else if (same_word(tag, "button_font_size")) {
      read_int(in, "button_font_size", &record->button_font_size, DConfig::FONT_SIZE_LOW, DConfig::FONT_SIZE_HIGH);
    } else if (same_word(tag, "use_new_layout")) {
      read_int(in, "use_new_layout", &older);
      record->settings[cfg_current_layout] = older ? 1 : 0;
    } else if (same_word(tag, "bright_color_display")) {
      read_int(in, "bright_color_display", &older);
      if (older)
        record->settings[cfg_font_colors_setting] = 1;
    } else if (same_word(tag, "zmud_color_display")) {
      read_int(in, "zmud_color_display", &older);
      if (older)
        record->settings[cfg_font_colors_setting] = 2;
    } else if (same_word(tag, "gmud_color_display")) {
      read_int(in, "gmud_color_display", &older);
      if (older)
        record->settings[cfg_font_colors_setting] = 3;
    } else if (same_word(tag, "popup_window_list")) {
      load_popup_window_list(in, record);
    } else {
      in.pass_over_unknown(tag);
    }
  }
  record->validate();
}

// One "single_config" element into *loaded; true when it may be used: it
// has a name, and expected_name, when given, is that name exactly. A record
// that may not is logged and left out of what the file gave.
bool load_xml_single_system_config(settings_file_read& in, const char* expected_name, DConfig* loaded)
{
  load_xml_single_config(in, loaded);
  if (!loaded->has_name()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "Error in DConfig::load_xml_single_system_config(), missing name for loaded config.  Ignoring.\n");
    in.leave_out("holds a record with no name");
    return false;
  }
  const vorn_log_quote name(loaded->name.c_str());
  if (expected_name && !loaded->name_matches(expected_name)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "Error in DConfig::load_xml_single_system_config(), got bad name '%s' for loaded config '%s'.\n",
          name.text(), vorn_log_quote(expected_name).text());
    in.leave_out("holds a record of another name ('" + std::string(name.text()) + "')");
    return false;
  }
  if (vorn_debug_level > 2) {
    // Faces are the file's text, up to 9999 characters: quoted.
    vorn_client_debug_printf("DConfig::load_xml_single_system_config() - Font size %d, '%s'.\n", loaded->font_size,
                             vorn_log_quote(loaded->font.c_str()).text());
    vorn_client_debug_printf("DConfig::load_xml_single_system_config() - Button font size %d, '%s'.\n",
                             loaded->button_font_size, vorn_log_quote(loaded->button_font.c_str()).text());
  }
  return true;
}

// Notes the version of the settings file at path that the read opened as
// file (or found missing), so that the save does not replace a later one
// unseen. errno is left as the open left it.
void note_settings_file_version(const std::string& path, FILE* file)
{
  const int error = errno;
  if (file)
    note_settings_file_read(path, file);
  else if (error == ENOENT)
    note_settings_file_missing(path);
  errno = error;
}

// Whether something that may hold a character's settings is at path: a
// file, a link, or a name that cannot be looked at. A FIFO, a device or a
// directory holds none.
bool may_hold_settings(const std::string& path)
{
  const vorn_path_kind kind = vorn_look_at_path(path.c_str()).kind;
  return kind == VORN_PATH_REGULAR_FILE || kind == VORN_PATH_LINK || kind == VORN_PATH_UNKNOWN;
}

// A record of the older single-file layout, nested in the system file in
// directory. It moves to its own file in "char_configs" at the next save,
// which drops it from the system file; so it is taken only when nothing
// else would be lost. A file of that character already
// in "char_configs" (or at the older per-character place) is the newer
// one: it wins, and the nested record is left out, so that the system file
// is kept before that save. A record of a name no file can hold is used
// for the run; a second record of one name replaces the first.
void load_nested_record(settings_file_read& in, const std::string& directory, std::set<std::string>* taken)
{
  DConfig loaded;
  if (!load_xml_single_system_config(in, nullptr, &loaded))
    return;
  const char* name = loaded.name.c_str();
  const std::string quoted = vorn_log_quote(name).text();
  const bool own_file = character_may_have_own_file(name);
  if (own_file) {
    for (const std::string& path :
         {character_config_path(directory.c_str(), name), old_character_config_path(directory.c_str(), name)}) {
      if (!may_hold_settings(path))
        continue;
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Not using the older record of '%s' in the system file: '%s' holds that "
                                 "character's settings.\n",
                                 quoted.c_str(), vorn_log_quote(path.c_str()).text());
      in.leave_out("holds an older record of '" + quoted + "', whose own file is used instead");
      return;
    }
  } else {
    in.leave_out("holds a record of '" + quoted + "', a name that no file of its own can hold");
  }
  if (!taken->insert(loaded.name).second)
    in.leave_out("holds more than one record of '" + quoted + "'");
  DConfig* added = DConfig::add(loaded);
  // Only a name that may have a file leaves the system file, and only once
  // that file is saved.
  added->kept_in_system_file = own_file;
}

void load_xml_system_config(settings_file_read& in, const std::string& directory, std::string* curr_config)
{
  vorn_xml_reader& reader = in.reader();
  std::set<std::string> nested_records;
  repeated_settings_elements repeats(in);
  char tag[TAG_SIZE];
  server_settings& servers = stored_server_settings();
  while (reader.read_tag(tag, sizeof tag)) {
    char** vote_field = nullptr;
    char vote_name[VOTE_MENU_NAME_SIZE];
    for (const char* known : {"curr_config", "system_audio_enable", "uuid", "uuid_create_time", "last_voting_time",
                              "last_voting_reminder_time", "voting_reminders", "game_server", "web_host",
                              "packet_password", "ca_file"})
      if (same_word(tag, known))
        repeats.note(known);
    if (same_word(tag, "curr_config")) {
      // The current record's name, as long as the record's own name field.
      read_text(in, "curr_config", curr_config, LONG_TEXT_SIZE);
    } else if (same_word(tag, "system_audio_enable")) {
      // A switch: like the record's switches, only bit 0 counts.
      int& audio = DConfig::get_list().system_audio_enable;
      read_int(in, "system_audio_enable", &audio);
      repair_configured_setting("system_audio_enable", switch_rule, &audio);
    } else if (same_word(tag, "uuid")) {
      char text[SHORT_TEXT_SIZE];
      if (!read_text(in, "uuid", text, sizeof text)) {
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
        // An empty one is what a save before any identifier was made
        // writes: nothing of the file's is lost.
        DConfig::create_default_uuid();
        const std::string why = "not one word of 1 to " + std::to_string(UUID_LENGTH) +
                                " characters from 33 to 126; using new default '" + uuid + "'";
        if (text[0])
          in.refuse_value("uuid", vorn_log_quote(text), why);
        else
          log_ignored_value("uuid", vorn_log_quote(text), why);
      }
    } else if (same_word(tag, "uuid_create_time")) {
      read_int(in, "uuid_create_time", &uuid_create_time, 0);
    } else if (same_word(tag, "last_voting_time")) {
      read_int(in, "last_voting_time", &last_voting_time, 0);
    } else if (same_word(tag, "last_voting_reminder_time")) {
      read_int(in, "last_voting_reminder_time", &last_voting_reminder_time, 0);
    } else if (same_word(tag, "voting_reminders")) {
      // A switch too: the client status line sends it as one.
      read_int(in, "voting_reminders", &voting_reminders);
      repair_configured_setting("voting_reminders", switch_rule, &voting_reminders);
    } else if ((vote_field = vote_menu_field(tag, vote_name)) != nullptr) {
      repeats.note(vote_name);
      char text[SHORT_TEXT_SIZE];
      if (read_text(in, vote_name, text, sizeof text))
        set_vote_menu_text(vote_field, text);
    } else if (same_word(tag, "single_config")) {
      load_nested_record(in, directory, &nested_records);
    } else if (same_word(tag, "game_server") || same_word(tag, "web_host")) {
      const bool game = same_word(tag, "game_server");
      const char* name = game ? "game_server" : "web_host";
      host_and_port* target = game ? &servers.game_server : &servers.web_host;
      char text[SHORT_TEXT_SIZE];
      if (read_text(in, name, text, sizeof text) && !parse_host_and_port(text, target))
        in.refuse_value(name, vorn_log_quote(text), "expected host:port");
    } else if (same_word(tag, "packet_password")) {
      read_text(in, "packet_password", &servers.packet_password, SHORT_TEXT_SIZE);
    } else if (same_word(tag, "ca_file")) {
      read_text(in, "ca_file", &servers.ca_file, SHORT_TEXT_SIZE);
    } else if (same_word(tag, "bootloader_version") || same_word(tag, "autoupdate_executable1_state") ||
               same_word(tag, "autoupdate_executable2_state")) {
      reader.skip_data();  // older keys, of what the client no longer has
    } else {
      in.pass_over_unknown(tag);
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
    // The name is the record's key: without it the place is no record.
    if (!setting_value_can_be_saved("popup window name", g.name))
      continue;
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
    remove_older_versions_file(config_path(config_directory(), "bootname.txt"));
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
  remove_older_versions_file(older_sound_version_path(directory));
  remove_settings_save_leftovers(directory);
  const std::string path = system_config_path(directory);
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("load_system_config_file() - using core config file name '%s'.\n",
                             vorn_log_quote(path.c_str()).text());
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
  note_settings_file_version(path, file);
  if (!file) {
    // Something there that is no file (a FIFO, a directory) holds no
    // settings to keep: the next save replaces it, or fails and says so.
    if (errno == EINVAL) {
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Unable to load system config - '%s' is not a regular file.\n",
                                 vorn_log_quote(path.c_str()).text());
    } else {
      if (errno != ENOENT)  // there, but not for us to read
        note_unreadable_config_file(path);
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Unable to load system config - cannot open config file '%s'.\n",
                                 vorn_log_quote(path.c_str()).text());
    }
  } else if (config_file_is_too_large(file, path)) {
    note_unreadable_config_file(path);
    std::fclose(file);
  } else {
    settings_file_read in(file);
    vorn_xml_reader& reader = in.reader();
    // The system file starts with a declaration: one without is not read.
    // One whose declaration is bad is read all the same, so that its
    // values are used, and it counts as not read whole.
    if (!reader.read_xml_header() && !reader.bad_declaration()) {
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Warning in load_system_config_file() - bad XML header, bailing.\n");
      note_unreadable_config_file(path);
    } else {
      char tag[TAG_SIZE];
      bool found_list = false;
      while (reader.read_tag(tag, sizeof tag)) {
        if (same_word(tag, "system_config_list") && !found_list) {
          load_xml_system_config(in, config_directory_of(path), curr_config);
          found_list = true;
        } else if (same_word(tag, "system_config_list")) {
          // The first list is the one used: a second one would replace its
          // values, the identifier among them, for good.
          in.leave_out("holds more than one system_config_list");
          reader.skip_data();
        } else {
          if (vorn_debug_level > 0)
            vorn_client_debug_printf("DConfig::load_system_config_file() got unknown tag '%s'\n",
                                     vorn_log_quote(tag).text());
          in.pass_over_unknown(tag);
        }
      }
      if (!found_list)
        in.leave_out("holds no system_config_list");
      // What the read passed over, or could not reach, may be settings of
      // the user's that the next save would drop.
      if (!in.taken_whole())
        note_unreadable_config_file(path, in.why_not_whole());
    }
    std::fclose(file);
  }
}

namespace {

// What one character file gave for its character.
struct character_file_read {
  bool opened = false;              // a regular file there was read
  std::unique_ptr<DConfig> record;  // its character's record, when it held one
  bool whole = false;               // all of it was taken into the record
  std::string why_not_whole;
  // A record that stands for all the file held.
  bool usable() const { return record && whole; }
};

// Reads the file at path for the character name. Nothing at path, or
// something there that is no regular file, gives nothing. A file there that
// cannot be opened is noted at once; one read, but not whole, is left to
// the caller, which may set it aside rather than save over it.
character_file_read read_character_file(const std::string& path, const char* name)
{
  character_file_read result;
  FILE* file = vorn_fopen_regular_file(path.c_str());
  note_settings_file_version(path, file);
  if (!file) {
    if (errno == EINVAL) {
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("DConfig::get_or_load() - '%s' is not a regular file; not loaded.\n",
                                 vorn_log_quote(path.c_str()).text());
    } else if (errno != ENOENT) {  // there, but not for us to read
      note_unreadable_config_file(path);
    }
    return result;
  }
  result.opened = true;
  if (config_file_is_too_large(file, path)) {
    result.why_not_whole = "could not be read";
  } else {
    settings_file_read in(file);
    vorn_xml_reader& reader = in.reader();
    char tag[TAG_SIZE];
    while (reader.read_tag(tag, sizeof tag)) {
      if (!same_word(tag, "single_config")) {
        in.pass_over_unknown(tag);
        continue;
      }
      auto loaded = std::make_unique<DConfig>();
      if (!load_xml_single_system_config(in, name, loaded.get()))
        continue;
      // A character's file holds its one record: an earlier one would be
      // replaced by this, and lost at the next save.
      if (result.record)
        in.leave_out("holds more than one record of '" + std::string(vorn_log_quote(name).text()) + "'");
      result.record = std::move(loaded);
    }
    result.whole = in.taken_whole();
    result.why_not_whole = in.why_not_whole();
    if (result.why_not_whole.empty() && !result.record)
      result.why_not_whole = "holds no record of its character";
  }
  std::fclose(file);
  return result;
}

}  // namespace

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
  // Nor may it make one of the client's other files its own: nothing is read
  // or removed at either place.
  if (!character_may_have_own_file(name))
    return nullptr;
  const char* directory = config_directory();
  const std::string old_path = old_character_config_path(directory, name);
  const std::string path = character_config_path(directory, name);
  character_file_read older = read_character_file(old_path, name);
  if (older.opened && vorn_debug_level > 0)
    vorn_client_debug_printf("DConfig::get_or_load() - got old style per-char config file '%s'.\n",
                             vorn_log_quote(old_path.c_str()).text());
  // An older file that stands for all it held wins, and "char_configs" is
  // not read. Otherwise one there that does wins over it; and when neither
  // does, the older one's record still comes first, as it always did.
  character_file_read own;
  if (!older.usable())
    own = read_character_file(path, name);
  if (own.opened && !own.usable())
    note_unreadable_config_file(path, own.why_not_whole);
  const bool older_wins = older.record && (older.whole || !own.usable());
  character_file_read& used = older_wins ? older : own;
  DConfig* found = used.record ? add(*used.record) : nullptr;
  if (older.opened) {
    // The older file moves to "char_configs": no save replaces it, and the
    // next start would read it before the moved one. It goes once all of it
    // is safely saved there, and one not read whole is set aside instead.
    // Moved, it replaces the file already in "char_configs", which is kept
    // aside first: unread, or not read whole, or the loser.
    bool saved = false;
    if (older_wins) {
      const vorn_log_quote older_name(old_path.c_str());
      note_unreadable_config_file(path, "is replaced by the older file '" + std::string(older_name.text()) + "'");
      saved = found->save_char_config_file();
    }
    if (older.usable() && saved)
      unlink(old_path.c_str());
    else if (!older.usable())
      set_aside_unreadable_config_file(old_path, older.why_not_whole);
  }
  if (!found) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("DConfig::get_or_load() - no config file for '%s'.\n",
                               vorn_log_quote(path.c_str()).text());
    return nullptr;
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
  // Each character's file is saved first, whatever becomes of the system
  // file, which is then saved whatever became of theirs: a folder that takes
  // no new file, or no descriptor free for one temporary, costs only the
  // files it holds up, each told by name.
  // A record of the older layout stays nested in the system file until its
  // own file is saved: dropped before, it would be lost with that file's
  // failure. A name that may have no file has no file to fail (it is used
  // for the run only).
  bool records_saved = true;
  std::vector<const DConfig*> still_nested;
  for (const auto& record : get_list().configs) {
    if (!record->has_name())
      continue;
    if (record->save_char_config_file()) {
      record->kept_in_system_file = false;
    } else if (character_may_have_own_file(record->name.c_str())) {
      records_saved = false;
      if (record->kept_in_system_file)
        still_nested.push_back(record.get());
    }
  }
  const std::string path = system_config_path(directory);
  atomic_file_save out(path);
  if (!out.opened()) {
    const std::string why = out.failure_text();
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to save system config - cannot open config file '%s': %s.\n",
                               vorn_log_quote(path.c_str()).text(), why.c_str());
    tell_settings_file_not_saved(path, why);
    return 0;
  }
  {
    vorn_xml_file_writer writer(out.stream());
    writer.write_header();
    writer.write_tag("system_config_list", 1, nullptr);
    save_xml_system_config(writer);
    for (const DConfig* record : still_nested)
      save_xml_single_config(writer, *record);
    writer.end_tag("system_config_list", 1);
    writer.newline();
  }
  std::string why;
  if (!commit_settings_file(path, out, &why)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "Error in DConfig::save_system_config_file(), unable to write to system config file '%s': %s.\n",
          vorn_log_quote(path.c_str()).text(), why.c_str());
    tell_settings_file_not_saved(path, why);
    return 0;
  }
  return records_saved ? 1 : 0;
}

int DConfig::save_char_config_file() const
{
  if (!is_safe_character_file_name(name.c_str())) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Not saving config for character name '%s': it cannot name a file.\n",
                               vorn_log_quote(name.c_str()).text());
    return 0;
  }
  if (!character_may_have_own_file(name.c_str()))
    return 0;
  const char* directory = config_directory();
  const std::string char_directory = character_config_directory(directory);
  const std::string path = character_config_path(directory, name.c_str());
  // A link at "char_configs" would carry every character file wherever it
  // points: the directory must be a real one. The session's changes are
  // then lost, so the log says why at the starting level.
  if (!directory || !vorn_create_and_check_real_directory(char_directory.c_str(), 0700) ||
      !vorn_client_check_config_directory(char_directory.c_str())) {
    const std::string why = character_directory_refusal(char_directory, errno);
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to save config file '%s': %s.\n", vorn_log_quote(path.c_str()).text(),
                               why.c_str());
    if (directory)
      tell_settings_file_not_saved(path, why);
    return 0;
  }
  atomic_file_save out(path);
  if (out.opened()) {
    vorn_xml_file_writer writer(out.stream());
    save_xml_single_config(writer, *this);
  }
  std::string why;
  if (!commit_settings_file(path, out, &why)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to save config file '%s': %s.\n", vorn_log_quote(path.c_str()).text(),
                               why.c_str());
    tell_settings_file_not_saved(path, why);
    return 0;
  }
  return 1;
}

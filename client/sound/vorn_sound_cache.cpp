#include "vorn_soundpack.h"

#include "sound_tag_name.h"
#include "vorn_config_directory.h"
#include "vorn_debug_log.h"
#include "vorn_file_system.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_mixer.h"
#include "vorn_ogg_decode.h"
#include "vorn_pcm_fade.h"
#include "vorn_text_utils.h"
#include "vorn_what_is_at.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const key_prefix = sound_key_prefix;

bool config_override_set = false;
std::string config_override;
bool startup_override_set = false;
std::string startup_override;

const char* or_empty(const char* text) { return text ? text : ""; }

const char* config_directory()
{
  return config_override_set ? config_override.c_str() : or_empty(vorn_client_get_config_directory());
}

const char* startup_directory()
{
  return startup_override_set ? startup_override.c_str() : or_empty(vorn_client_get_startup_directory());
}

// A name that was searched for everywhere and found nowhere leaves no
// record behind: the next request searches again anyway, and a server
// naming endless new sounds must not grow the cache.
void forget_unfound(vorn_sound_data* record)
{
  vorn_sound_cache& c = vorn_soundpack::cache();
  vorn_mutex_guard hold(c.mutex);
  for (vorn_sound_data** link = &c.head; *link; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      delete record;
      return;
    }
  }
}

// Drops the least recently asked-for sounds that no mixer source plays (a
// source reads the samples on the audio thread and counts itself in the
// playout counter until the GUI thread deletes it) until the cache holds
// `target` bytes or less; `loading` is a record about to be filled, never
// dropped. The caller has reaped ended sources first.
void drop_idle_sounds(int64_t target, const vorn_sound_data* loading)
{
  vorn_sound_cache& c = vorn_soundpack::cache();
  while (c.held_bytes > target) {
    vorn_sound_data* dropped = nullptr;
    {
      vorn_mutex_guard hold(c.mutex);
      vorn_sound_data** dropped_link = nullptr;
      for (vorn_sound_data** link = &c.head; *link; link = &(*link)->next) {
        vorn_sound_data* r = *link;
        if (r == loading || !r->samples || (dropped && r->last_used >= dropped->last_used))
          continue;
        if (r->playouts.current() != 0)
          continue;
        dropped = r;
        dropped_link = link;
      }
      if (!dropped)
        return;
      *dropped_link = dropped->next;
    }
    c.held_bytes -= dropped->size;
    std::free(dropped->samples);
    delete dropped;
  }
}

// Makes room for `bytes` more of decoded sound for `loading`. False when
// the sounds in play leave too little.
bool make_room(int64_t bytes, const vorn_sound_data* loading)
{
  vorn_sound_cache& c = vorn_soundpack::cache();
  if (c.held_bytes + bytes <= VORN_SOUND_CACHE_LIMIT)
    return true;
  // Sources that have ended give their sounds back first. Outside the cache
  // mutex: the reaper takes the mixer's locks and the playout counters'.
  mixer_reap_finished();
  if (c.limit_reported.first_time()) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("vorn_soundpack - decoded sounds reached %lld bytes; the least recently played are "
                               "dropped and decoded again when asked for.\n",
                               static_cast<long long>(VORN_SOUND_CACHE_LIMIT));
  }
  drop_idle_sounds(VORN_SOUND_CACHE_LIMIT - bytes, loading);
  return c.held_bytes + bytes <= VORN_SOUND_CACHE_LIMIT;
}

// The folder of the user's own sounds, relative to the configuration
// directory.
void append_users_folder(vorn_fixed_string& path)
{
  path.append("soundpack/");
  path.append(vorn_soundpack::user_sounds_folder);
}

// The user's own copy of name: what follows its first "/" (all of it
// without one).
void custom_path(vorn_fixed_string& path, const char* name)
{
  const char* slash = std::strchr(name, '/');
  path.append(config_directory());
  path.append("/");
  append_users_folder(path);
  path.append("/");
  path.append(slash ? slash + 1 : name);
  path.append(".ogg");
}

// A folder of the configuration directory is used only when it is no link,
// like the folders the client writes in: a linked one is passed over, as
// if it were not there.
bool real_folder(const char* folder)
{
  vorn_fixed_string path(config_directory());
  path.append("/");
  path.append(folder);
  const vorn_what_is_at there = vorn_look_at_path(path.text);
  if (there.kind == VORN_PATH_DIRECTORY)
    return true;
  if (vorn_debug_level > 2 && there.kind != VORN_PATH_NOTHING)
    vorn_client_debug_printf("vorn_soundpack::get_sound_data() - '%s' is %s, not a folder of its own; not used.\n",
                             vorn_log_quote(path.text).text(), there.words);
  return false;
}

}  // namespace

namespace vorn_soundpack {

void use_directories(const char* config, const char* startup)
{
  config_override_set = config != nullptr;
  config_override = or_empty(config);
  startup_override_set = startup != nullptr;
  startup_override = or_empty(startup);
}

void forget_idle_sounds()
{
  mixer_reap_finished();
  drop_idle_sounds(0, nullptr);
}

vorn_sound_cache& cache()
{
  static vorn_sound_cache* the_cache = new vorn_sound_cache;
  return *the_cache;
}

vorn_sound_data* find_or_create(const char* key)
{
  vorn_sound_cache& c = cache();
  vorn_mutex_guard hold(c.mutex);
  for (vorn_sound_data* record = c.head; record; record = record->next)
    if (std::strcmp(record->key, key) == 0)
      return record;
  auto* record = new vorn_sound_data;
  copy_cut(record->key, VORN_SOUND_KEY_SIZE, key);
  record->next = c.head;
  c.head = record;
  return record;
}

int load_from_file(vorn_sound_data* record, const char* path)
{
  const bool say = vorn_debug_level > 1;
  // Opened once, and only as a regular file: a FIFO at a sound's name would
  // hold the window thread in the open for good. Something else than a file
  // there counts as no file, so the search goes on to the next folder.
  FILE* file = vorn_fopen_regular_file(path);
  if (!file) {
    if (errno == EINVAL && say)
      vorn_client_debug_printf("Error in vorn_soundpack::load_from_file() - '%s' is not a regular file, passed "
                               "over.\n",
                               vorn_log_quote(path).text());
    return 0;
  }
  // Judged by what the opened file is before a byte of it is read: the
  // decoder's checks read it whole, on the window thread. Vorbis at any
  // quality takes less room than the samples it decodes to, so a file larger
  // than the most a sound may decode to holds something else than a sound
  // the cache would take. The bound is this tight because the decoder's
  // time grows with the square of the bytes it must search through: a real
  // sound followed by 8 MB of anything takes a third of a second, by 64 MB
  // twenty seconds.
  struct stat st;
  if (fstat(fileno(file), &st) != 0) {
    std::fclose(file);
    return 0;
  }
  const sound_file_identity identity = sound_file_identity::of(st);
  vorn_sound_cache& c = cache();
  if (c.unfit_files.judged_unfit(identity)) {
    std::fclose(file);
    record->state = VORN_SOUND_UNUSABLE;
    return 1;
  }
  if (identity.size > VORN_SOUND_DECODE_LIMIT) {
    std::fclose(file);
    c.unfit_files.note_unfit(identity);
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Error in vorn_soundpack::load_from_file() - file '%s' is %lld bytes, more than any "
                               "sound; passed over unread.\n",
                               vorn_log_quote(path).text(), static_cast<long long>(identity.size));
    record->state = VORN_SOUND_UNUSABLE;
    return 1;
  }
  vorn_decoded_sound sound = {};
  int result = vorn_ogg_decode_from_stdio_to_memory(file, VORN_SOUND_DECODE_LIMIT, &sound);
  if (result != VORN_OGG_DECODED) {
    c.unfit_files.note_unfit(identity);
    if (say) {
      if (result == VORN_OGG_BAD_STREAM)
        vorn_client_debug_printf("Error in vorn_soundpack::load_from_file() - bad file format for '%s'.\n",
                                 vorn_log_quote(path).text());
      else if (result == VORN_OGG_TOO_LARGE)
        vorn_client_debug_printf(
            "Error in vorn_soundpack::load_from_file() - file '%s' exceeds available decode space.\n",
                vorn_log_quote(path).text());
      else
        vorn_client_debug_printf("Error in vorn_soundpack::load_from_file() - decode failed for file '%s'.\n",
                                 vorn_log_quote(path).text());
    }
    record->state = VORN_SOUND_UNUSABLE;
    return 1;
  }
  if (sound.rate != 44100 || (sound.channels != 1 && sound.channels != 2)) {
    if (say) {
      if (sound.rate != 44100)
        vorn_client_debug_printf(
            "Error in vorn_soundpack::load_from_file() - file '%s' had unusable sample rate %d.\n",
            vorn_log_quote(path).text(),
            sound.rate);
      else
        vorn_client_debug_printf(
            "Error in vorn_soundpack::load_from_file() - file '%s' had unusable channel count %d.\n",
            vorn_log_quote(path).text(),
            sound.channels);
    }
    std::free(sound.data);
    c.unfit_files.note_unfit(identity);
    record->state = VORN_SOUND_UNUSABLE;
    return 1;
  }
  if (!make_room(sound.bytes, record)) {
    // Every sound held is playing: this one waits until some have ended,
    // and is looked for again when next asked for.
    if (c.refusal_reported.first_time()) {
      if (vorn_debug_level > 0)
        vorn_client_debug_printf("Error in vorn_soundpack::load_from_file() - no room for '%s' while the sounds "
                                 "held are all playing.\n",
                                 vorn_log_quote(path).text());
    }
    std::free(sound.data);
    return 1;
  }
  vorn_pcm_fade_in(&sound, VORN_SOUND_FADE_MS);
  vorn_pcm_fade_out(&sound, VORN_SOUND_FADE_MS);
  record->samples = sound.data;
  record->size = sound.bytes;
  record->channels = sound.channels;
  record->state = VORN_SOUND_LOADED;
  c.held_bytes += sound.bytes;
  return 1;
}

vorn_sound_data* get_sound_data(const char* name)
{
  if (!name_is_acceptable(name)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("vorn_soundpack::get_sound_data() - refusing sound name '%s'.\n",
                               vorn_log_quote(name).text());
    return nullptr;
  }
  vorn_fixed_string key(key_prefix);
  key.append(name);
  key.append(".ogg");
  vorn_sound_data* record = find_or_create(key.text);
  if (!record) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "vorn_soundpack::get_sound_data() - could not create sound effect for name '%s', wtf?\n",
              vorn_log_quote(key.text).text());
    return nullptr;
  }
  if (record->state == VORN_SOUND_NOT_LOADED) {
    vorn_fixed_string custom;
    custom_path(custom, name);
    vorn_fixed_string custom_folder;
    append_users_folder(custom_folder);
    if (real_folder("soundpack") && real_folder(custom_folder.text) && load_from_file(record, custom.text))
      record->state = record->state == VORN_SOUND_LOADED ? VORN_SOUND_LOADED_CUSTOM : VORN_SOUND_NOT_LOADED;
    else if (vorn_debug_level > 2)
      vorn_client_debug_printf("vorn_soundpack::get_sound_data() - unable to open custom soundpack file '%s'.  "
                               "Falling back to normal locations.\n",
                               vorn_log_quote(record->key).text());
  }
  if (record->state == VORN_SOUND_LOADED_CUSTOM || record->state == VORN_SOUND_LOADED)
    record->last_used = ++cache().requests;
  if (record->state == VORN_SOUND_LOADED_CUSTOM) {
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("vorn_soundpack::get_sound_data() - got custom sound '%s'.\n",
                               vorn_log_quote(name).text());
    return record;
  }
  if (record->state == VORN_SOUND_LOADED)
    return record;
  if (record->state == VORN_SOUND_UNUSABLE)
    return nullptr;

  vorn_fixed_string startup_copy(startup_directory());
  startup_copy.append("/");
  startup_copy.append(record->key);
  if (load_from_file(record, startup_copy.text)) {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("vorn_soundpack::get_sound_data() - got SVN soundpack file '%s'.\n",
                               vorn_log_quote(startup_copy.text).text());
  } else {
    if (vorn_debug_level > 1)
      vorn_client_debug_printf("vorn_soundpack::get_sound_data() - unable to open SVN soundpack file '%s'.  "
                               "Falling back to normal locations.\n",
                               vorn_log_quote(record->key).text());
    vorn_fixed_string downloaded(config_directory());
    downloaded.append("/");
    downloaded.append(record->key);
    if (!real_folder("soundpack") || !load_from_file(record, downloaded.text)) {
      if (vorn_debug_level > 2)
        vorn_client_debug_printf("vorn_soundpack::get_sound_data() - file '%s' not found.\n",
                                 vorn_log_quote(record->key).text());
      forget_unfound(record);
      return nullptr;
    }
  }
  if (record->state == VORN_SOUND_NOT_LOADED) {
    // Found but not held (no room): searched for again at the next request.
    forget_unfound(record);
    return nullptr;
  }
  if (record->state == VORN_SOUND_LOADED) {
    record->last_used = ++cache().requests;
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("vorn_soundpack::get_sound_data() - loaded sound '%s'.\n",
                               vorn_log_quote(record->key).text());
    return record;
  }
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("vorn_soundpack::get_sound_data() - file '%s' failed decode.\n",
                             vorn_log_quote(record->key).text());
  return nullptr;
}

}  // namespace vorn_soundpack

#pragma once
// The sound pack: Ogg Vorbis sound effects that the server names in its
// "sound" tag. Two halves that share only the files on disk:
// - the sound cache (GUI thread): decodes each sound on first use, keeps it
//   while it is among the recently played (within VORN_SOUND_CACHE_LIMIT)
//   and starts mixer sources for it;
// - the updater thread ("soundpack updater"): keeps "soundpack/" in the
//   configuration directory equal to the list on the game's web host.
// Sound names come from the server: they never reach a file outside the
// three sound folders.

#include "sound_file_verdicts.h"
#include "vorn_file_manifest_updater.h"
#include "vorn_log_once.h"
#include "vorn_mutex.h"
#include "vorn_sound_source.h"

#include <cstdint>
#include <string>

enum {
  VORN_SOUND_KEY_SIZE = 1000,
  // 10 s of 44100 Hz stereo.
  VORN_SOUND_DECODE_LIMIT = 1764000,
  VORN_SOUND_FADE_MS = 5,
  VORN_SOUND_MAX_PLAYOUTS = 3,
};

// The most decoded sound the cache holds, in bytes of PCM. A server naming
// sound after sound would otherwise keep every one (up to 1.7 MB each) for
// the whole run; 64 MiB holds some forty of the longest sounds, more than
// a game plays at once, so only sounds not heard for a while are decoded
// again.
const int64_t VORN_SOUND_CACHE_LIMIT = 64 * 1024 * 1024;

// States of a cached sound.
enum {
  VORN_SOUND_NOT_LOADED = 0,
  VORN_SOUND_LOADED = 3,
  VORN_SOUND_LOADED_CUSTOM = 5,
  VORN_SOUND_UNUSABLE = 99,
};

// One cached sound. Owned by the cache. Mixer sources point into its samples
// and at its playout counter, so a record is dropped (samples and all) only
// while no source of it exists; the least recently played goes first.
struct vorn_sound_data {
  void* samples = nullptr;  // malloc'd PCM, freed when the record is dropped
  int64_t size = 0;
  int32_t channels = 0;
  char key[VORN_SOUND_KEY_SIZE] = {};
  vorn_sound_data* next = nullptr;
  int32_t state = VORN_SOUND_NOT_LOADED;
  vorn_playout_counter playouts;
  // When it was last asked for, on the cache's own count of requests.
  uint64_t last_used = 0;
};

// The list of cached sounds, newest first, and the mutex over its search,
// insertion and removal. One per process.
struct vorn_sound_cache {
  vorn_sound_data* head = nullptr;
  vorn_mutex mutex;
  // Bytes of PCM held by loaded records, never above VORN_SOUND_CACHE_LIMIT.
  int64_t held_bytes = 0;
  uint64_t requests = 0;
  vorn_log_once limit_reported;
  vorn_log_once refusal_reported;
  // Files found unfit under one sound's name, passed over under any other.
  sound_file_verdicts unfit_files;
};

// Where the updater finds the sound pack's list.
struct vorn_soundpack_site {
  std::string host;
  int port;
  // How long one file may take; tests shorten it.
  int file_time_limit_ms = VORN_UPDATER_FILE_TIME_LIMIT_MS;
};

namespace vorn_soundpack {

// The pack's folder of the user's own sounds: a sound there takes the place
// of the pack's, and the updater never fetches, writes, records or removes
// anything in it.
inline constexpr char user_sounds_folder[] = "custom";
// The pack's folder in the configuration directory.
inline constexpr char pack_folder[] = "soundpack";
// The updater's lists in the pack's folder: the files it installed, the
// names it leaves alone, and where it fetches the web host's list. No other
// writer may touch them.
inline constexpr char installed_list[] = "update_manifest.lst";
inline constexpr char exclude_list[] = "update_exclude.lst";
inline constexpr char fetched_list[] = "tmp/update.tmp";

// GUI thread: the cache half.
void parse_audio_tag(const char* data);
vorn_sound_data* get_sound_data(const char* name);
vorn_sound_data* find_or_create(const char* key);
int load_from_file(vorn_sound_data* record, const char* path);
vorn_sound_cache& cache();
// Whether a name from the server may be looked up at all: it must stay
// inside the sound folders and its key must fit a record.
bool name_is_acceptable(const char* name);
// The configuration and start-up directories the cache looks under; null
// goes back to the framework's. For tests.
void use_directories(const char* config_directory, const char* startup_directory);
// Drops every decoded sound that no source plays. For tests.
void forget_idle_sounds();

// The updater half. start_updater runs on the GUI thread, once; the rest on
// the updater thread.
void start_updater(const vorn_soundpack_site& site);
void updater_thread(void* site);
// One cycle against site for the sound pack under config_directory; the
// milliseconds to wait before the next one.
int run_update_cycle(const vorn_soundpack_site& site, const char* config_directory);

enum {
  UPDATER_FIRST_WAIT_MS = 3000,
  UPDATER_SUCCESS_WAIT_MS = 21600000,
  UPDATER_FAILURE_WAIT_MS = 600000,
};

}  // namespace vorn_soundpack

#pragma once
// Keeps a local directory tree equal to a remote set of files: fetches the
// compressed file list from a web host, compares it with the local manifest
// of what was installed before, downloads each new or changed file into a
// temporary file and renames it into place, and saves the manifest. Folders
// it made for a file it did not install are removed again. Names in
// the exclude list are never touched; names that would reach outside the
// directory, onto the updater's own files or into the user's folders are
// refused.
//
// The user's folders: folders of the directory that hold the user's own
// files, named by the caller. The updater never fetches, writes or records a
// listed name that leads into one, and never removes anything in one.
//
// Threads: single-threaded and blocking; an updater object belongs to the
// thread that runs it, and it has no global state. It owns its names, its
// manifest and its exclude list; never the callback context.

#include "vorn_file_manifest.h"
#include "vorn_http_port.h"
#include "vorn_manifest_entry.h"

#include <string>
#include <vector>

enum {
  VORN_UPDATER_SAVE_INTERVAL_SECONDS = 10,
  // The longest one file (or the list) may take. A sound-pack file is a few
  // hundred kilobytes: ten minutes is enough on the slowest line still in
  // use, and a host that sends a byte now and then cannot keep the updater
  // (which also holds the pack's lock) for longer.
  VORN_UPDATER_FILE_TIME_LIMIT_MS = 10 * 60 * 1000,
};

// Results of file_manifest_updater_run.
enum {
  VORN_UPDATE_DONE = 0,
  VORN_UPDATE_NO_TEMP_FILE = 1,
  VORN_UPDATE_NO_DESTINATION = 2,
  VORN_UPDATE_NO_MANIFEST_NAME = 3,
  VORN_UPDATE_LIST_FAILED = 4,
  VORN_UPDATE_NOT_WRITEABLE = 5,
  // The manifest could not be saved: the cycle ends, the caller retries.
  VORN_UPDATE_SAVE_FAILED = 6,
  // Another process holds the lock file and is updating the same tree.
  VORN_UPDATE_LOCKED = 7,
};

struct file_manifest_updater {
  exclude_list excluded;
  zod_file_manifest manifest;
  char* manifest_file_name = nullptr;
  char* temp_file_name = nullptr;
  char* destination = nullptr;
  int dirty = 0;
  int last_save_time = 0;
  int verbose = 0;
  int pause_between_files = 0;
  double current_file_bytes = 0;
  void* callback_context = nullptr;
  void (*file_progress_callback)(void* context, int received, int expected) = nullptr;
  void (*overall_progress_callback)(void* context, double done, double total) = nullptr;
  void (*message_callback)(void* context, const char* text) = nullptr;
  int (*filter_callback)(const char* relative_name) = nullptr;
  int entries_loaded = 0;
  int entries_kept = 0;
  int remote_records = 0;
  int files_skipped = 0;
  int files_to_update = 0;
  int files_updated = 0;
  int download_failures = 0;
  int install_failures = 0;
  double total_bytes = 0;
  double done_bytes = 0;
  double progress_bytes = 0;
  double installed_bytes = 0;
  // Settings beyond the core: the web host's port, the exclude list's and
  // the lock file's names (both protected from the list), whether run takes
  // the lock itself, and the records refused for their names.
  int port = VORN_HTTP_DEFAULT_PORT;
  char* exclude_file_name = nullptr;
  char* lock_file_name = nullptr;
  int take_lock = 0;
  int files_refused = 0;
  // Each download's time limit in milliseconds; a file is installed only
  // when its body is its listed size, never more and never less.
  // Unfinished downloads that an earlier run left behind (the run ended by
  // quitting) are removed when a run starts.
  int file_time_limit_ms = VORN_UPDATER_FILE_TIME_LIMIT_MS;
  int leftovers_removed = 0;
  // The user's folders, relative to the destination, one spelling each.
  std::vector<std::string> user_folders;
};

void file_manifest_updater_init(file_manifest_updater* updater);
void file_manifest_updater_free(file_manifest_updater* updater);
int file_manifest_updater_set_destination(file_manifest_updater* updater, const char* directory);
int file_manifest_updater_set_temp_file(file_manifest_updater* updater, const char* path);
// Names the lock file that keeps two processes from updating one tree; no
// list name may replace it. With caller_holds_it 0, run takes the lock and
// releases it (another process holding it ends the run with 7); with 1 the
// caller has taken it already. Record locks belong to the process, so the
// caller must not hold the lock when run is to take it: the release would
// drop the caller's lock too.
int file_manifest_updater_set_lock_file(file_manifest_updater* updater, const char* path, int caller_holds_it);
// Names a folder of the destination (relative: "custom", "sounds/mine") as
// the user's own. 0 for a name with an empty, "." or ".." part, or an
// absolute one: it could not be matched against the list's names.
int file_manifest_updater_add_user_folder(file_manifest_updater* updater, const char* folder);
int file_manifest_updater_check_temp_file(file_manifest_updater* updater);
int file_manifest_updater_check_destination(file_manifest_updater* updater);
int file_manifest_updater_load_manifest(file_manifest_updater* updater, const char* path);
int file_manifest_updater_load_exclude_list(file_manifest_updater* updater, const char* path);
int file_manifest_updater_run(file_manifest_updater* updater, const char* host, const char* root, const char* list);

// Whether a file name (the last part of a path) is one of the updater's
// temporary files (vorn_update_temp_file.h), which a run cut short leaves.
int file_manifest_updater_is_leftover_name(const char* leaf);

// Internal operations, reachable for tests.
// Whether a name (relative to the destination) is one of the user's folders
// or leads into one: by its spelling, or because a directory on its way is
// that folder, or one inside it, on disk under another name (a link to it,
// or another case of its name where the file system folds case).
int file_manifest_updater_name_is_users(file_manifest_updater* updater, const char* name);
int file_manifest_updater_needs_update(file_manifest_updater* updater, const manifest_entry* record);
int file_manifest_updater_compare_entry(file_manifest_updater* updater, const manifest_entry* record);
int file_manifest_updater_periodic_save(file_manifest_updater* updater);
int file_manifest_updater_final_save(file_manifest_updater* updater);

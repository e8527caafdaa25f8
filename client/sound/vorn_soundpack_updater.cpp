/*
 * Keeps the sound pack folder in step with the web host's list on a background thread.
 * run_update_cycle makes "<config>/soundpack/", takes an exclusive lock file there so that only
 * one holder updates at a time, and calls update_with_lock, which configures and runs the shared
 * file_manifest_updater over the folder and its lists. updater_thread repeats cycles forever,
 * sleeping the time each cycle returns, and start_updater hands it a heap copy of the site.
 * Progress and messages reach the debug log only above level 2.
 */
#include "vorn_soundpack.h"

#include "vorn_clock.h"
#include "vorn_config_directory.h"
#include "vorn_debug_log.h"
#include "vorn_file_manifest_updater.h"
#include "vorn_file_system.h"
#include "vorn_fixed_string.h"
#include "vorn_lock_file.h"
#include "vorn_log.h"
#include "vorn_thread.h"
#include "vorn_whole_wait.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

const char* const remote_root = "/soundpack";
const char* const remote_list = "file_manifest_audio.txt.gz";

// The second of the last progress line; the updater thread's alone.
std::atomic<long> last_progress_second{0};

void message_callback(void*, const char* text)
{
  if (vorn_debug_level > 2)
    vorn_client_debug_printf("%s\n", text);
}

// Logs at most one progress line per wall-clock second: a call in the same second as the last
// line, or as the seed set before the run, is dropped. A total of zero is taken as 1 so the
// percentage never divides by zero.
void overall_progress_callback(void*, double done, double total)
{
  if (vorn_debug_level <= 2)
    return;
  long now = static_cast<long>(vorn_gettimeofday_seconds());
  if (now == last_progress_second.load())
    return;
  last_progress_second = now;
  vorn_client_debug_printf("Soundpack %5.1f%% complete.\n", done * 100.0 / (total > 0 ? total : 1.0));
}

void file_progress_callback(void*, int, int) {}

// Plain concatenation: run_update_cycle has already ended directory with "/", so appending
// "update_manifest.lst" names a file inside the pack folder.
void with_suffix(vorn_fixed_string& out, const vorn_fixed_string& directory, const char* leaf)
{
  out.append(directory.text);
  out.append(leaf);
}

// The cycle with the lock held: 1 on success.
int update_with_lock(const vorn_soundpack_site& site, const vorn_fixed_string& dir, const char* lock_path)
{
  vorn_fixed_string manifest, exclude, temporary;
  with_suffix(manifest, dir, vorn_soundpack::installed_list);
  with_suffix(exclude, dir, vorn_soundpack::exclude_list);
  with_suffix(temporary, dir, vorn_soundpack::fetched_list);

  file_manifest_updater updater;
  file_manifest_updater_init(&updater);
  updater.message_callback = message_callback;
  updater.callback_context = nullptr;
  updater.verbose = 0;
  updater.port = site.port;
  updater.file_time_limit_ms = site.file_time_limit_ms;
  file_manifest_updater_set_lock_file(&updater, lock_path, 1);
  file_manifest_updater_add_user_folder(&updater, vorn_soundpack::user_sounds_folder);
  int result = -1;
  if (!file_manifest_updater_set_destination(&updater, dir.text)) {
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("Unable to access destination directory '%s', aborting update.\n", dir.text);
  } else if (!file_manifest_updater_set_temp_file(&updater, temporary.text)) {
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("Unable to access temporary download file '%s', aborting update.\n",
                               temporary.text);
  } else {
    // A manifest that fails to load does not stop the cycle; the run goes on and the log says a
    // new one is created.
    if (!file_manifest_updater_load_manifest(&updater, manifest.text) && vorn_debug_level > 2)
      vorn_client_debug_printf("Error loading manifest file '%s', creating new.\n", manifest.text);
    file_manifest_updater_load_exclude_list(&updater, exclude.text);
    updater.file_progress_callback = file_progress_callback;
    updater.overall_progress_callback = overall_progress_callback;
    // Seeds the throttle, so the first progress line waits until the clock reaches the next
    // second.
    last_progress_second = static_cast<long>(vorn_gettimeofday_seconds());
    result = file_manifest_updater_run(&updater, site.host.c_str(), remote_root, remote_list);
    if (result == VORN_UPDATE_DONE && updater.files_to_update != 0 && vorn_debug_level > 2)
      vorn_client_debug_printf("%d/%d files successfully updated.\n", updater.files_updated,
                               updater.files_to_update);
  }
  file_manifest_updater_free(&updater);
  // Only VORN_UPDATE_DONE counts as success; result stays -1 when the destination or temporary
  // file could not be set up, so those cycles take the failure wait.
  return result == VORN_UPDATE_DONE;
}

}  // namespace

namespace vorn_soundpack {

int run_update_cycle(const vorn_soundpack_site& site, const char* config_directory)
{
  vorn_fixed_string dir(config_directory);
  dir.append("/");
  dir.append(pack_folder);
  dir.append("/");
  // dir is "<config>/soundpack/"; a path that did not fit the string is refused before any
  // directory is made from it.
  if (dir.overflowed() || !vorn_create_and_check_real_directory(dir.text, 0700)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Unable to create soundpack directory '%s'.\n", dir.text);
    return UPDATER_FAILURE_WAIT_MS;
  }
  vorn_fixed_string lock_path;
  with_suffix(lock_path, dir, "download.lck");
  int lock = vorn_lock_file_open(lock_path.text);
  if (lock < 0) {
    // EAGAIN or EACCES is taken as another holder having the lock, logged only above level 1;
    // other errors are logged above level 0. Both return the ten-minute failure wait.
    if (errno == EAGAIN || errno == EACCES) {
      if (vorn_debug_level > 1)
        vorn_client_debug_printf("Soundpack update already in progress, doing nothing.\n");
    } else if (vorn_debug_level > 0) {
      // A link or something else than a file at the lock's name.
      vorn_client_debug_printf("Unable to open soundpack lock file '%s' (%s), not updating.\n", lock_path.text,
                               std::strerror(errno));
    }
    return UPDATER_FAILURE_WAIT_MS;
  }
  int succeeded = update_with_lock(site, dir, lock_path.text);
  if (succeeded) {
    if (vorn_debug_level > 2)
      vorn_client_debug_printf("Soundpack update success, sleeping six hours.\n");
  } else if (vorn_debug_level > 0) {
    vorn_client_debug_printf("Soundpack update failed?  Trying again in ten minutes.\n");
  }
  // The lock is released only after update_with_lock has freed the updater, so no file work of
  // this cycle outlasts it.
  vorn_lock_file_release(lock);
  return succeeded ? UPDATER_SUCCESS_WAIT_MS : UPDATER_FAILURE_WAIT_MS;
}

// The site is the thread's for its whole (endless) life. The configuration
// directory was fixed at start-up, before this thread began, and is only
// read here.
void updater_thread(void* argument)
{
  const auto* site = static_cast<const vorn_soundpack_site*>(argument);
  for (;;) {
    // Waits run on the monotonic clock: a time of day set back by weeks
    // must neither stall the updater nor make it ask the web host in a loop.
    vorn_wait_whole_ms(UPDATER_FIRST_WAIT_MS);
    // Read afresh each cycle, with "." used when there is none; with the 3 s wait before each
    // cycle, a success leads to the next attempt six hours and three seconds later.
    const char* config_directory = vorn_client_get_config_directory();
    vorn_wait_whole_ms(run_update_cycle(*site, config_directory ? config_directory : "."));
  }
}

void start_updater(const vorn_soundpack_site& site)
{
  // The copy belongs to the thread, whose loop never returns, so it is freed only here when the
  // thread could not be created.
  auto* own = new vorn_soundpack_site(site);
  if (!vorn_thread_create("soundpack updater", updater_thread, own)) {
    delete own;
    if (vorn_debug_level > 0)
      vorn_client_debug_printf(
          "Error in vorn_soundpack::start_updater(), unable to create downloader thread.\n");
  }
}

}  // namespace vorn_soundpack

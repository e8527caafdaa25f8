#include "vorn_debug_log.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_null_safe_string.h"
#include "vorn_reentrant_spin_lock.h"
#include "vorn_signal_safe_logfile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Every thread may log, and the first message may come from any of them, so
// the changes of the logfile's state (open, close, the two names, the failed
// flag) are made under one lock. The lock is re-entrant because the state
// changes log their own results through the same path. Writing a message
// takes no lock: it reads the descriptor and makes one write().
vorn_signal_safe_logfile debug_logfile;
vorn_reentrant_spin_lock state_lock;
char* explicit_path = nullptr;  // owned; guarded by state_lock
char* autoopen_name = nullptr;  // owned; guarded by state_lock
bool users_path = false;  // explicit_path is one a person chose; guarded by state_lock
std::atomic<int> open_failed{0};
std::atomic<int> open_error{0};  // errno of the last failed open

void forget_names()
{
  free_and_clear(&explicit_path);
  free_and_clear(&autoopen_name);
  users_path = false;
}

void close_debug_logfile_at_exit() { debug_logfile.close(); }

// Registered during static initialisation so that the descriptor is closed
// when the process exits.
const int exit_close_registered = atexit(close_debug_logfile_at_exit);

}  // namespace

void vorn_client_debug_printf(const char* format, ...)
{
  if (debug_logfile.fd < 0) {
    if (open_failed)
      return;
    vorn_client_debug_logfile_autoopen();
    if (open_failed || debug_logfile.fd < 0)
      return;
  }
  char buffer[10240];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  debug_logfile.write(buffer);
}

namespace {

// Whether the name was set: not while the log is open (refusal says so).
bool set_explicit_path(const char* path, bool chosen, const char* refusal)
{
  vorn_reentrant_spin_guard guard(state_lock);
  if (debug_logfile.fd >= 0) {
    log_string(refusal, VORN_LOG_BAD_CALL, VORN_FAC_DEBUG_LOG);
    return false;
  }
  forget_names();
  open_failed = 0;
  explicit_path = strdup_or_null(path);
  users_path = chosen && explicit_path;
  return true;
}

}  // namespace

void vorn_client_set_debug_logfile_name(const char* path)
{
  set_explicit_path(path, false, "Error in vorn_client_set_debug_logfile_name(), logfile already open.");
}

void vorn_client_set_users_debug_logfile_name(const char* path)
{
  set_explicit_path(path, true, "Error in vorn_client_set_users_debug_logfile_name(), logfile already open.");
}

void vorn_client_refuse_debug_logfile_name(const char* path)
{
  vorn_reentrant_spin_guard guard(state_lock);
  if (!set_explicit_path(path, false, "Error in vorn_client_refuse_debug_logfile_name(), logfile already open."))
    return;
  open_failed = 1;
  open_error = 0;
}

int vorn_client_debug_logfile_is_users()
{
  vorn_reentrant_spin_guard guard(state_lock);
  return users_path ? 1 : 0;
}

void vorn_client_set_autoopen_debug_logfile_name(const char* name)
{
  vorn_reentrant_spin_guard guard(state_lock);
  if (debug_logfile.fd >= 0) {
    log_string("Error in vorn_client_set_autoopen_debug_logfile_name(), logfile already open.",
               VORN_LOG_BAD_CALL, VORN_FAC_DEBUG_LOG);
    return;
  }
  forget_names();
  open_failed = 0;
  autoopen_name = strdup_or_null(name);
}

void vorn_client_try_open_debug_logfile()
{
  vorn_reentrant_spin_guard guard(state_lock);
  if (debug_logfile.fd >= 0) {
    log_string("Error in vorn_client_try_open_debug_logfile(), logfile already open.",
               VORN_LOG_BAD_CALL, VORN_FAC_DEBUG_LOG);
    return;
  }
  if (explicit_path) {
    vorn_fixed_string line;
    const int opened = users_path ? debug_logfile.open_capped(explicit_path, VORN_DEBUG_LOG_SIZE_LIMIT)
                                  : debug_logfile.open_bounded(explicit_path, VORN_DEBUG_LOG_SIZE_LIMIT);
    if (opened) {
      open_failed = 0;
      open_error = 0;
      line.append("vorn_client_try_open_debug_logfile() opened logfile '");
    } else {
      open_error = errno;
      open_failed = 1;
      line.append("vorn_client_try_open_debug_logfile() failed to open logfile '");
    }
    line.append(explicit_path);
    line.append("'");
    log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_DEBUG_LOG);
    return;
  }
  if (debug_logfile.use_stdout()) {
    open_failed = 0;
    log_string("vorn_client_try_open_debug_logfile() - using STDOUT.", VORN_LOG_VERBOSE,
               VORN_FAC_DEBUG_LOG);
  } else {
    open_failed = 1;
    log_string("vorn_client_try_open_debug_logfile() - unable to use STDOUT for log data.",
               VORN_LOG_VERBOSE, VORN_FAC_DEBUG_LOG);
  }
}

void vorn_client_open_autoopen_debug_logfile(const char* name)
{
  vorn_reentrant_spin_guard guard(state_lock);
  // name may be autoopen_name itself: build the path before anything is freed.
  char* path = nullptr;
  if (name) {
    vorn_fixed_string full("/tmp/");
    full.append(name);
    path = strdup_or_null(full.text);
  }
  free_and_clear(&explicit_path);
  explicit_path = path;
  users_path = false;
  vorn_client_try_open_debug_logfile();
}

void vorn_client_debug_logfile_autoopen()
{
  vorn_reentrant_spin_guard guard(state_lock);
  if (debug_logfile.fd >= 0 || open_failed)
    return;
  if (explicit_path)
    vorn_client_try_open_debug_logfile();
  else
    vorn_client_open_autoopen_debug_logfile(autoopen_name);
}

int vorn_client_debug_logfile_is_open() { return debug_logfile.fd >= 0 ? 1 : 0; }

const char* vorn_client_get_debug_logfile_name()
{
  vorn_client_debug_logfile_autoopen();
  vorn_reentrant_spin_guard guard(state_lock);
  return explicit_path;
}

const char* vorn_client_get_autoopen_debug_logfile_name()
{
  vorn_reentrant_spin_guard guard(state_lock);
  return autoopen_name;
}

vorn_signal_safe_logfile* vorn_client_get_debug_logfile()
{
  vorn_client_debug_logfile_autoopen();
  return &debug_logfile;
}

int vorn_client_debug_logfile_failed()
{
  vorn_client_debug_logfile_autoopen();
  return open_failed;
}

int vorn_client_debug_logfile_open_failed() { return vorn_client_debug_logfile_failed(); }

int vorn_client_debug_logfile_open_error() { return open_error; }

void vorn_client_debug_logfile_close()
{
  vorn_reentrant_spin_guard guard(state_lock);
  if (debug_logfile.fd < 0) {
    log_string("Error in vorn_client_debug_logfile_close(), no logfile open.", VORN_LOG_BAD_CALL,
               VORN_FAC_DEBUG_LOG);
    return;
  }
  debug_logfile.close();
  forget_names();
  open_failed = 0;
}

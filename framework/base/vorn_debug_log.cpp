#include "vorn_debug_log.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_signal_safe_logfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

vorn_signal_safe_logfile debug_logfile;
char* explicit_path = nullptr;
char* autoopen_name = nullptr;
int open_failed = 0;

char* copy_or_null(const char* s) { return s ? strdup(s) : nullptr; }

void forget_names()
{
  free(explicit_path);
  explicit_path = nullptr;
  free(autoopen_name);
  autoopen_name = nullptr;
}

struct close_at_exit {
  ~close_at_exit() { debug_logfile.close(); }
} closer;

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

void vorn_client_set_debug_logfile_name(const char* path)
{
  if (debug_logfile.fd >= 0) {
    log_string("Error in vorn_client_set_debug_logfile_name(), logfile already open.",
               VORN_LOG_BAD_CALL, VORN_FAC_DEBUG_LOG);
    return;
  }
  forget_names();
  open_failed = 0;
  explicit_path = copy_or_null(path);
}

void vorn_client_set_autoopen_debug_logfile_name(const char* name)
{
  if (debug_logfile.fd >= 0) {
    log_string("Error in vorn_client_set_autoopen_debug_logfile_name(), logfile already open.",
               VORN_LOG_BAD_CALL, VORN_FAC_DEBUG_LOG);
    return;
  }
  forget_names();
  open_failed = 0;
  autoopen_name = copy_or_null(name);
}

void vorn_client_try_open_debug_logfile()
{
  if (debug_logfile.fd >= 0) {
    log_string("Error in vorn_client_try_open_debug_logfile(), logfile already open.",
               VORN_LOG_BAD_CALL, VORN_FAC_DEBUG_LOG);
    return;
  }
  vorn_fixed_string line;
  if (explicit_path) {
    if (debug_logfile.open_append(explicit_path)) {
      open_failed = 0;
      line.append("vorn_client_try_open_debug_logfile() opened logfile '");
    } else {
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
  free(explicit_path);
  explicit_path = nullptr;
  if (name) {
    vorn_fixed_string path("/tmp/");
    path.append(name);
    explicit_path = strdup(path.text);
  }
  vorn_client_try_open_debug_logfile();
}

void vorn_client_debug_logfile_autoopen()
{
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
  return explicit_path;
}

const char* vorn_client_get_autoopen_debug_logfile_name() { return autoopen_name; }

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

void vorn_client_debug_logfile_close()
{
  if (debug_logfile.fd < 0) {
    log_string("Error in vorn_client_debug_logfile_close(), no logfile open.", VORN_LOG_BAD_CALL,
               VORN_FAC_DEBUG_LOG);
    return;
  }
  debug_logfile.close();
  forget_names();
  open_failed = 0;
}

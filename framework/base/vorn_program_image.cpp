/*
 * Checks and starts program images through POSIX calls. Both starters first set the image to mode
 * 0700 (owner read, write and execute) and log the attempt. vorn_fork_exec then forks and runs the
 * image in a new session in the child, while vorn_boot_exec runs it in place of the current
 * program. Failures are logged with their return value and errno.
 */
#include "vorn_program_image.h"

#include "vorn_exec_descriptors.h"
#include "vorn_file_system.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

void log_call_failure(const char* what, int result, int error, const char* path)
{
  char line[256];
  snprintf(line, sizeof line, "%s  Return code %d, error code %d.", what, result, error);
  vorn_fixed_string message(line);
  message.append(" Filename: ");
  message.append(path);
  log_string(message.text, VORN_LOG_ERROR, VORN_FAC_GENERAL);
}

bool make_owner_executable(const char* function_error, const char* path)
{
  int result = chmod(path, 0700);
  if (result == 0)
    return true;
  log_call_failure(function_error, result, errno, path);
  return false;
}

}  // namespace

int vorn_is_boot_file_bad(const char* path)
{
  FILE* image = path ? vorn_fopen_regular_file(path) : nullptr;
  if (!image) {
    vorn_fixed_string line("vorn_is_boot_file_bad() - cannot open image file '");
    line.append(path);
    line.append("'.");
    log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_GENERAL);
    return 1;
  }
  // A failed seek gives -1, which counts as too small. The file is closed before the size is
  // judged.
  long size = fseek(image, 0, SEEK_END) == 0 ? ftell(image) : -1;
  fclose(image);
  if (size >= 100)
    return 0;
  vorn_fixed_string line("vorn_is_boot_file_bad() - image '");
  line.append(path);
  line.append("' is too small to be valid.");
  log_string(line.text, VORN_LOG_ERROR, VORN_FAC_GENERAL);
  return 1;
}

int vorn_fork_exec(const char* path, char* const argv[])
{
  if (!make_owner_executable("Error in vorn_fork_exec(), chmod failed.", path))
    return 0;
  vorn_fixed_string line("vorn_fork_exec() - trying to run image '");
  line.append(path);
  line.append("'");
  log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_GENERAL);
  // Flushes all stdio streams so that buffered output is not written twice, once by each process
  // after the fork.
  fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    log_call_failure("Error in vorn_fork_exec(), fork failed.", child, errno, path);
    return 0;
  }
  // The parent returns at once and does not wait for the child.
  if (child > 0)
    return 1;
  // The child starts a new session, which detaches it from the parent's controlling terminal.
  setsid();
  vorn_close_descriptors_on_exec();
  int result = execv(path, argv);
  // Reached only when execv fails. The log line is flushed before _exit because _exit skips stdio
  // flushing.
  log_call_failure("Error in vorn_fork_exec(), exec failed.", result, errno, path);
  fflush(nullptr);
  // _exit: the parent's exit-time work (its files, its windows) is not ours.
  _exit(1);
}

void vorn_boot_exec(const char* path, char* const argv[])
{
  if (!make_owner_executable("Error in vorn_boot_exec(), chmod failed.", path))
    return;
  vorn_fixed_string line("vorn_boot_exec() - trying to boot image '");
  line.append(path);
  line.append("'");
  log_string(line.text, VORN_LOG_VERBOSE, VORN_FAC_GENERAL);
  // execv discards unflushed stdio buffers, so they are written out first.
  fflush(nullptr);
  int result = execv(path, argv);
  log_call_failure("Error in vorn_boot_exec(), exec failed.", result, errno, path);
  fflush(nullptr);
}

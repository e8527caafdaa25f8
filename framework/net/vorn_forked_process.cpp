/*
 * Tracks named child processes in a fixed table of slots; a slot is in use exactly when its name
 * is non-empty. start_forked_process claims a free slot and forks. The SIGCHLD handler collects
 * ended children with waitpid and writes each one's exit code and signal into its slot, setting
 * reap_flag. reap_forked_processes, run later outside the handler, logs every slot whose exit_code
 * is no longer -1 and frees it. Endings are recorded only after install_child_handler has set the
 * handler.
 */
#include "vorn_forked_process.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_main_logfile.h"
#include "vorn_browser_launch.h"
#include "vorn_server_socket.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Its constructor frees every slot, so the global table starts with all slots available.
struct slot_table {
  vorn_forked_process_slot slots[VORN_FORKED_PROCESS_SLOTS];

  slot_table()
  {
    for (vorn_forked_process_slot& slot : slots)
      free_slot(&slot);
  }

  // Resets a slot to free. The empty name hides it from every lookup, and exit_code -1 keeps
  // reap_forked_processes from reporting it.
  static void free_slot(vorn_forked_process_slot* slot)
  {
    slot->process_id = 0;
    slot->exit_code = -1;
    slot->signal_number = 0;
    slot->name[0] = 0;
  }
};

slot_table table;
// Set by the handler whenever it collects any child, and cleared by reap_forked_processes. It is a
// volatile sig_atomic_t because the handler writes it.
volatile sig_atomic_t reap_flag = 0;

// Writes the message and the process name as two separate critical log lines.
void log_refusal(const char* message, const char* name)
{
  log_string(message, VORN_LOG_CRITICAL, VORN_FAC_GENERAL);
  log_string(name, VORN_LOG_CRITICAL, VORN_FAC_GENERAL);
}

// Only slots in use can match. A child not started through this table gives nullptr.
vorn_forked_process_slot* slot_of_process(pid_t process_id)
{
  for (vorn_forked_process_slot& slot : table.slots)
    if (slot.name[0] && slot.process_id == process_id)
      return &slot;
  return nullptr;
}

// Writes the process id, errno and wait status to the main logfile as one line.
void write_waitpid_error(const char* message, int process_id, int error, int status)
{
  main_logfile_write(message);
  main_logfile_write_int(process_id);
  main_logfile_write(", errno was ");
  main_logfile_write_int(error);
  main_logfile_write(", status was ");
  main_logfile_write_int(status);
  main_logfile_write(".\n");
}

// Stores one collected child; false when it is nobody's slot.
bool record_child(pid_t process_id, int status)
{
  // Set even for an unknown child. For a known one, exit_code leaves -1 below, which is what the
  // reaper tests.
  reap_flag = 1;
  vorn_forked_process_slot* slot = slot_of_process(process_id);
  if (!slot)
    return false;
  slot->signal_number = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // A child killed by a signal gets exit_code 0 and its signal number. For example, SIGKILL gives
  // signal 9 and exit 0, and the reaper reports it as failed.
  slot->exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  return true;
}

}  // namespace

int start_forked_process(const char* name)
{
  // Flushes every stdio stream so that buffered output is not written again by the child.
  fflush(nullptr);
  if (!name)
    name = "(unknown)";
  // Names are unique among children still in the table, so a second start under a name already in
  // use is refused.
  if (forked_process_name_active(name)) {
    log_refusal("Error in start_forked_process(), fork already in progress.  Process name was:", name);
    return -1;
  }
  // The first slot with an empty name is the free one.
  vorn_forked_process_slot* slot = nullptr;
  for (vorn_forked_process_slot& candidate : table.slots)
    if (!candidate.name[0]) {
      slot = &candidate;
      break;
    }
  if (!slot) {
    log_refusal(
        "Error in start_forked_process(), out of available process fork slots?  Process name was:",
        name);
    return -1;
  }
  slot->exit_code = -1;
  slot->signal_number = 0;
  // Names of 64 or more characters are cut to 63.
  snprintf(slot->name, sizeof slot->name, "%s", name);

  // A child may end before fork() returns here: SIGCHLD stays blocked until
  // its process id is in the slot, so the handler always finds the slot.
  sigset_t child_signal, previous;
  sigemptyset(&child_signal);
  sigaddset(&child_signal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &child_signal, &previous);
  pid_t process_id = fork();
  // The child restores the caller's signal mask and returns 0.
  if (process_id == 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return 0;
  }
  // A failed fork stores 0, so no waitpid result can match the slot before it is freed.
  slot->process_id = process_id > 0 ? process_id : 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  // Freeing the slot lets the name be started again.
  if (process_id < 0) {
    table.free_slot(slot);
    log_refusal("Error in start_forked_process(), fork failed?  Process name was:", name);
    return -1;
  }
  return 1;
}

int forked_process_name_active(const char* name)
{
  if (!name)
    name = "(unknown)";
  for (const vorn_forked_process_slot& slot : table.slots)
    if (slot.name[0] && strcmp(slot.name, name) == 0)
      return 1;
  return 0;
}

// Returns nullptr for an index outside 0..31 or for a free slot, so callers can walk every index
// and skip gaps.
vorn_forked_process_slot* get_forked_process_slot(int index)
{
  if (index < 0 || index >= VORN_FORKED_PROCESS_SLOTS || !table.slots[index].name[0])
    return nullptr;
  return &table.slots[index];
}

int count_forked_processes()
{
  int count = 0;
  for (const vorn_forked_process_slot& slot : table.slots)
    if (slot.name[0])
      ++count;
  return count;
}

// SA_RESTART resumes system calls the signal interrupts. SA_NOCLDSTOP keeps stopped or continued
// children from raising it, so the handler runs for endings.
void install_child_handler()
{
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = child_handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &action, nullptr);
}

void child_handler(int)
{
  // waitpid and the log writes may change errno, which the interrupted code may be about to read.
  int saved_errno = errno;
  // Signals of children that end together arrive as one: collect every
  // finished child, so none stays a zombie.
  bool collected_any = false;
  for (;;) {
    int status = 0;
    // WNOHANG ends the loop once no ended child remains, instead of blocking inside the handler.
    pid_t process_id = waitpid(-1, &status, WNOHANG);
    if (process_id > 0) {
      collected_any = true;
      if (record_child(process_id, status))
        continue;
      // While the browser launch waits for its helper child, an unknown
      // child is that helper, whatever errno says.
      if (vorn_in_system_call) {
        main_logfile_write(
            "\nInfo in child_handler() 2 - ignoring probable system() call child signal.");
        continue;
      }
      write_waitpid_error("\nError in child_handler(), waitpid call got bad process id ", process_id,
                          errno, status);
      continue;
    }
    // Nothing (more) to collect. Nothing at all is normal too: an earlier
    // call of this handler may have collected the child that this signal
    // announced, so only a real waitpid failure is reported.
    if (collected_any || process_id == 0)
      break;
    // With no children left, ECHILD during that wait is expected and is only noted.
    if (vorn_in_system_call && errno == ECHILD) {
      main_logfile_write("\nInfo in child_handler() - ignoring probable system() call child signal.");
      break;
    }
    // Otherwise ECHILD just means there are no children at all, so only other errno values are
    // logged.
    if (errno != ECHILD)
      write_waitpid_error("\nError in child_handler(), waitpid call returned ", process_id, errno,
                          status);
    break;
  }
  errno = saved_errno;
}

void reap_forked_processes()
{
  // Cleared before the scan: a child ending during the scan sets it again, and the next call
  // reports it if this scan passed its slot.
  if (!reap_flag)
    return;
  reap_flag = 0;
  for (vorn_forked_process_slot& slot : table.slots) {
    // Skips free slots and children still running, whose exit_code is still -1.
    if (!slot.name[0] || slot.exit_code == -1)
      continue;
    char line[256];
    // Exit 0 with no signal is logged verbosely. A signal is logged as an error with both numbers,
    // and any other exit code as an error with that code.
    if (slot.exit_code == 0 && slot.signal_number == 0) {
      snprintf(line, sizeof line, "Process [%d] '%s' completed successfully.",
               static_cast<int>(slot.process_id), slot.name);
      log_string(line, VORN_LOG_VERBOSE, VORN_FAC_GENERAL);
    } else if (slot.signal_number) {
      snprintf(line, sizeof line, "Process [%d] '%s' failed with return code %d, killed by signal %d.",
               static_cast<int>(slot.process_id), slot.name, static_cast<int>(slot.exit_code),
               static_cast<int>(slot.signal_number));
      log_string(line, VORN_LOG_ERROR, VORN_FAC_GENERAL);
    } else {
      snprintf(line, sizeof line, "Process [%d] '%s' failed with return code %d.",
               static_cast<int>(slot.process_id), slot.name, static_cast<int>(slot.exit_code));
      log_string(line, VORN_LOG_ERROR, VORN_FAC_GENERAL);
    }
    // After logging, the slot and its name become available to start_forked_process.
    slot_table::free_slot(&slot);
  }
}

// Closes the sockets that vorn_server_socket holds for the world side.
void close_all_socket_fds() { vorn_server_socket::close_world_socket_fds(); }

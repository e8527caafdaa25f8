/* Loaded into the client under test (LD_PRELOAD): sends the process the
 * signal whose number TAVLIN_TEST_BOOT_SIGNAL holds, once, as soon as the
 * framework's boot has put its own handler on that signal. The boot is
 * known by its handler on SIGSEGV, which nothing else in the client puts
 * and which it puts before those on the stop signals. So the signal comes
 * from outside for certain after main has begun and before the boot is
 * over, while the boot's handler, not the client's, is on it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

typedef int (*sigaction_call)(int, const struct sigaction*, struct sigaction*);

static int boot_under_way;
static int sent;

int sigaction(int signal_number, const struct sigaction* action, struct sigaction* old)
{
  static sigaction_call next;
  if (!next)
    next = (sigaction_call)dlsym(RTLD_NEXT, "sigaction");
  const int result = next(signal_number, action, old);
  if (!action || action->sa_handler == SIG_DFL || action->sa_handler == SIG_IGN || sent)
    return result;
  if (signal_number == SIGSEGV) {
    boot_under_way = 1;
    return result;
  }
  const char* number = getenv("TAVLIN_TEST_BOOT_SIGNAL");
  if (boot_under_way && number && signal_number == atoi(number)) {
    sent = 1;
    kill(getpid(), signal_number);
  }
  return result;
}

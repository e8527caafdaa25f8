/* Loaded into the client under test (LD_PRELOAD): sends the process the
 * signal whose number TAVLIN_TEST_BOOT_SIGNAL holds, once, as the
 * framework's boot puts its handler on SIGSEGV, which nothing else in the
 * client does. So the signal comes from outside for certain after main has
 * begun and before the boot is over, while the boot puts its own handlers
 * on the stop signals. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

typedef int (*sigaction_call)(int, const struct sigaction*, struct sigaction*);

static int sent;

int sigaction(int signal_number, const struct sigaction* action, struct sigaction* old)
{
  static sigaction_call next;
  if (!next)
    next = (sigaction_call)dlsym(RTLD_NEXT, "sigaction");
  if (signal_number == SIGSEGV && action && action->sa_handler != SIG_DFL && !sent) {
    sent = 1;
    const char* number = getenv("TAVLIN_TEST_BOOT_SIGNAL");
    if (number)
      kill(getpid(), atoi(number));
  }
  return next(signal_number, action, old);
}

/* Loaded into programs under test (LD_PRELOAD): the one whose name is
 * TAVLIN_STOP_AFTER_FORK gets TERM from itself each time it has started a
 * child, as fork returns in it, before it can note the child's number: a
 * stop that comes at the worst moment of a start, made certain. The other
 * programs that load it (the shells that start that one) fork as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

pid_t fork(void)
{
  pid_t (*const system_fork)(void) = (pid_t(*)(void))dlsym(RTLD_NEXT, "fork");
  const pid_t child = system_fork();
  const char* const stopped = getenv("TAVLIN_STOP_AFTER_FORK");
  if (child > 0 && stopped && strcmp(stopped, program_invocation_short_name) == 0)
    kill(getpid(), SIGTERM);
  return child;
}

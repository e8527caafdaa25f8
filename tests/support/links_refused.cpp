/*
 * Defines the program's own link(), which fails with EPERM while a links_refused object lives and
 * otherwise makes the link through linkat().
 */
#include "links_refused.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool refusing = false;

}  // namespace

links_refused::links_refused() { refusing = true; }

links_refused::~links_refused() { refusing = false; }

extern "C" int link(const char* from, const char* to) noexcept
{
  if (refusing) {
    errno = EPERM;
    return -1;
  }
  return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

#include "fifo_reading.h"

#include <fcntl.h>
#include <unistd.h>

bool read_fifo_until(const std::string& path, const std::function<bool(const std::string&)>& enough,
                     std::string* read_so_far)
{
  read_so_far->clear();
  const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (reader < 0)
    return false;
  // A byte at a time: what comes after the point stays unread.
  char byte;
  while (!enough(*read_so_far) && read(reader, &byte, 1) == 1)
    *read_so_far += byte;
  close(reader);
  return true;
}

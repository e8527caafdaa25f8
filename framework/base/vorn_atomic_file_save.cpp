#include "vorn_atomic_file_save.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

atomic_file_save::atomic_file_save(const std::string& path_) : path(path_)
{
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".tmp.XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof suffix);  // with the NUL
  take(mkstemp(name.data()), name.data());
}

atomic_file_save::atomic_file_save(const std::string& path_, int fd, const char* name) : path(path_)
{
  take(fd, name);
}

void atomic_file_save::take(int fd, const char* name)
{
  if (fd < 0)
    return;
  temporary = name;
  fchmod(fd, 0600);
  file = fdopen(fd, "w");
  if (!file) {
    close(fd);
    unlink(temporary.c_str());
    temporary.clear();
  }
}

atomic_file_save::~atomic_file_save()
{
  if (file)
    std::fclose(file);
  if (!temporary.empty())
    unlink(temporary.c_str());
}

bool atomic_file_save::commit()
{
  if (!file)
    return false;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  ok = ok && fsync(fileno(file)) == 0;
  ok = (std::fclose(file) == 0) && ok;
  file = nullptr;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) {
    temporary.clear();
    return true;
  }
  return false;
}

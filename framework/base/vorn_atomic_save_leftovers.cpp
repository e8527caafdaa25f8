#include "vorn_atomic_save_leftovers.h"

#include "vorn_atomic_file_save.h"
#include "vorn_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

struct folder_closer {
  void operator()(DIR* folder) const { closedir(folder); }
};

// Removes the temporary leaf in the folder open as folder_fd when no save
// holds it: locked first, so that a save starting meanwhile cannot take it
// up, and removed only while its name still stands for the file locked.
bool remove_unlocked(int folder_fd, const char* leaf)
{
  const int fd = vorn_open_regular_file_at(folder_fd, leaf, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bool removed = false;
  struct stat locked, named;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &locked) == 0 &&
      fstatat(folder_fd, leaf, &named, AT_SYMLINK_NOFOLLOW) == 0 && locked.st_dev == named.st_dev &&
      locked.st_ino == named.st_ino)
    removed = unlinkat(folder_fd, leaf, 0) == 0;
  close(fd);
  return removed;
}

}  // namespace

std::vector<std::string> vorn_remove_atomic_save_leftovers(const std::string& folder,
                                                           const std::function<bool(const std::string&)>& saved_file,
                                                           vorn_leftovers_folder_link link)
{
  std::vector<std::string> removed;
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC |
                                                 (link == VORN_FOLDER_LINK_FOLLOWED ? 0 : O_NOFOLLOW));
  if (folder_fd < 0)
    return removed;
  std::unique_ptr<DIR, folder_closer> entries(fdopendir(folder_fd));
  if (!entries) {
    close(folder_fd);
    return removed;
  }
  while (const dirent* entry = readdir(entries.get())) {
    std::string file;
    if (atomic_file_save_temporary_of(entry->d_name, &file) && saved_file(file) &&
        remove_unlocked(folder_fd, entry->d_name))
      removed.push_back(folder + "/" + entry->d_name);
  }
  return removed;
}

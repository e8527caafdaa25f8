#include "process_table.h"

#include "temp_dir.h"

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

std::map<pid_t, process_entry> processes_now()
{
  std::map<pid_t, process_entry> found;
  DIR* proc = opendir("/proc");
  if (!proc)
    return found;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0)
      continue;
    // The name, in parentheses, may hold anything (a blank, a parenthesis);
    // the fields after it start with the state, the parent, the group and
    // the session.
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
      continue;
    std::istringstream rest(stat.substr(close + 1));
    pid_t group = 0;
    process_entry& process = found[pid];
    process.name = stat.substr(open + 1, close - open - 1);
    rest >> process.state >> process.parent >> group >> process.session;
  }
  closedir(proc);
  return found;
}

bool process_gone(pid_t pid)
{
  errno = 0;
  return kill(pid, 0) == -1 && errno == ESRCH;
}

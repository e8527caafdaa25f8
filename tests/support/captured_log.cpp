/*
 * Points the debug log file at a file in its own temporary directory and sets level 3 and mask 0,
 * restoring both afterwards. text() rereads the file on each call.
 */
#include "captured_log.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

captured_log::captured_log() : path(dir.file("log.txt"))
{
  saved_level = vorn_debug_level.load();
  saved_mask = vorn_log_category_mask.load();
  if (vorn_client_debug_logfile_is_open())
    vorn_client_debug_logfile_close();
  vorn_client_set_debug_logfile_name(path.c_str());
  vorn_debug_level = 3;
  vorn_log_category_mask = 0;
}

captured_log::~captured_log()
{
  if (vorn_client_debug_logfile_is_open())
    vorn_client_debug_logfile_close();
  vorn_client_set_debug_logfile_name(nullptr);
  vorn_debug_level = saved_level;
  vorn_log_category_mask = saved_mask;
}

std::string captured_log::text() const { return read_file(path); }

bool captured_log::contains(const std::string& line) const { return text().find(line) != std::string::npos; }

// The file is closed before it is emptied, then named again as the log file, so later lines land
// in the emptied file.
void captured_log::clear()
{
  if (vorn_client_debug_logfile_is_open())
    vorn_client_debug_logfile_close();
  write_file(path, "");
  vorn_client_set_debug_logfile_name(path.c_str());
}

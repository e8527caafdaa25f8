/*
 * Points the client debug log at a file in the object's own temporary directory and reads that
 * file back.
 */
#include "debug_log_capture.h"

#include "vorn_debug_log.h"

void reset_debug_log()
{
  if (vorn_client_debug_logfile_is_open())
    vorn_client_debug_logfile_close();
  vorn_client_set_debug_logfile_name(nullptr);
}

debug_log_capture::debug_log_capture() : path_(dir_.file("debug_log.txt"))
{
  // Closes any log already open and clears its name before the new name is set.
  reset_debug_log();
  vorn_client_set_debug_logfile_name(path_.c_str());
}

debug_log_capture::~debug_log_capture() { reset_debug_log(); }

std::string debug_log_capture::text() const { return read_file(path_); }

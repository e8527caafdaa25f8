/*
 * Opens the captured log at once; its length then marks where text() starts.
 */
#include "log_capture.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

log_capture::log_capture() : level_(3), skipped_(0)
{
  vorn_client_debug_logfile_autoopen();
  skipped_ = capture_.text().size();
}

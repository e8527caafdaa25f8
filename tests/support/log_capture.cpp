#include "log_capture.h"

#include "vorn_debug_log.h"
#include "vorn_log.h"

log_capture::log_capture() : saved_level_(vorn_debug_level.load()), skipped_(0)
{
  vorn_debug_level = 3;
  vorn_client_debug_logfile_autoopen();
  skipped_ = capture_.text().size();
}

log_capture::~log_capture() { vorn_debug_level = saved_level_; }

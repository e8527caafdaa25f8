#pragma once
// The framework's log call and its switches. Messages are filtered by
// category and debug level and written to the client debug logfile.
// The switches are written by the GUI thread and read by every thread.

#include <atomic>

enum vorn_log_category {
  VORN_LOG_CRITICAL = 1,
  VORN_LOG_ERROR = 2,
  VORN_LOG_BAD_CALL = 4,
  VORN_LOG_TABLE_WARNING = 8,
  VORN_LOG_FAILURE = 16,
  VORN_LOG_DATA_WARNING = 32,
  VORN_LOG_WARNING = 64,
  VORN_LOG_NOTICE = 128,
  VORN_LOG_VERBOSE = 256,
  VORN_LOG_SOCKET_DEBUG = 512,
};

enum vorn_log_facility {
  VORN_FAC_GENERAL = 1,
  VORN_FAC_NETWORK = 2,
  VORN_FAC_HTTP = 3,
  VORN_FAC_SSL = 5,
  VORN_FAC_XML = 6,
  VORN_FAC_THREAD = 7,
  VORN_FAC_OGG = 8,
  VORN_FAC_BULK_ALLOC = 9,
  VORN_FAC_SIGNAL_LOG = 10,
  VORN_FAC_HTTP_DOWNLOAD = 11,
  VORN_FAC_UPDATER = 12,
  VORN_FAC_SERVER_MAIN = 50,
  VORN_FAC_SERVER_SOCKET = 51,
  VORN_FAC_DEBUG_LOG = 80,
  VORN_FAC_CONFIG_DIR = 81,
};

// Atomics, so that the updater and DNS threads may read them while the GUI
// thread changes them.
extern std::atomic<int> vorn_log_enabled;
extern std::atomic<int> vorn_log_category_mask;
extern std::atomic<int> vorn_debug_level;

void log_string(const char* text, int category, int facility);
void enable_log_hook();
void disable_log_hook();
void set_log_category_mask(int mask);

#pragma once
// The receiver of the remote file list: inflates the compressed list as it
// arrives (zlib or gzip, told apart by its header), cuts it into lines and
// parses each into a record. Nothing compressed is ever stored.
//
// Threads: belongs to the thread that runs its updater. It owns its records
// until the caller takes them (take_records) and its inflate stream.

#include "vorn_manifest_entry.h"

#include <zlib.h>

enum {
  VORN_REMOTE_LIST_LINE_SIZE = 6000,
  VORN_REMOTE_LIST_INFLATE_PIECE = 65536,
  // A list longer than this is not a file list: the server is refused.
  VORN_REMOTE_LIST_MAX_RECORDS = 500000,
  // Nor is one that inflates to more than this: a small compressed list
  // must not make the updater hold gigabytes of names.
  VORN_REMOTE_LIST_MAX_BYTES = 16 * 1024 * 1024,
};

struct http_fetch_remote_manifest_data {
  char line[VORN_REMOTE_LIST_LINE_SIZE];
  int line_length = 0;
  manifest_entry* head = nullptr;
  manifest_entry** tail = &head;
  int count = 0;
  long inflated_bytes = 0;
  z_stream stream = {};
  int stream_open = 0;
  int stream_ended = 0;
  int failed = 0;  // a bad line or a bad stream: the list is not to be used
  void (*progress_callback)(void* context, int received, int expected) = nullptr;
  void* progress_context = nullptr;
  // The whole fetch's time limit in milliseconds (0: none).
  int time_limit_ms = 0;
  unsigned char inflated[VORN_REMOTE_LIST_INFLATE_PIECE];

  http_fetch_remote_manifest_data() { line[0] = 0; }
  ~http_fetch_remote_manifest_data();
  http_fetch_remote_manifest_data(const http_fetch_remote_manifest_data&) = delete;
  http_fetch_remote_manifest_data& operator=(const http_fetch_remote_manifest_data&) = delete;

  // Feeds list text; 0 when a bad line ended the list (its records freed).
  int add_text(const char* text, int length);
  void free_records();
  // The records, now the caller's; the fetch forgets them.
  manifest_entry* take_records();

  // The downloader's callbacks; the context is the fetch.
  static int download_data_callback(void* fetch, const char* data, int length);
  static void download_progress_callback(void* fetch, int received, int expected);
};

// Downloads and parses the list at path on host:port (plain HTTP); the
// number of records, or -1 when it cannot be fetched, inflated or parsed.
int http_fetch_remote_manifest(http_fetch_remote_manifest_data* fetch, const char* host, int port, const char* path);

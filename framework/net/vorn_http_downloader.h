#pragma once
// Fetches one resource with an HTTP GET over a blocking TCP connection and
// hands its body to a file or, piece by piece, to a data callback. Every
// wait is bounded (5000 ms per wait, and a server silent for a minute is
// given up), and so, when one is set, is the whole download's time; the
// whole download runs on the caller's thread.
//
// Threads: a downloader, its socket and its engine belong to the calling
// thread. It owns its socket and its output file (closed on every way out
// of download); it never owns the callback context.

#include "vorn_tcp_socket.h"

#include <cstdint>
#include <cstdio>
#include <netinet/in.h>

class vorn_http_data_processor_oline;

enum {
  VORN_HTTP_DOWNLOAD_WAIT_MS = 5000,
  VORN_HTTP_DOWNLOAD_PIECE = 8192,
  // Waits in a row without a byte before a silent server is given up.
  VORN_HTTP_DOWNLOAD_MAX_IDLE_WAITS = 12,
};

class vorn_http_downloader {
public:
  int use_tls = 0;
  int port = 0;
  sockaddr_in address = {};
  char destination_file_name[6000] = {};
  int destination_length = 0;
  FILE* output_file = nullptr;
  int expected_length = -1;
  int received = 0;
  vorn_tcp_socket socket;
  // Data mode: receives the body; 0 stops the download.
  int (*data_callback)(void* context, const char* data, int length) = nullptr;
  void (*progress_callback)(void* context, int received, int expected) = nullptr;
  void* callback_context = nullptr;
  int max_idle_waits = VORN_HTTP_DOWNLOAD_MAX_IDLE_WAITS;
  int head_received = 0;
  // Body bytes beyond this many fail the download before they are stored
  // (-1: no limit): a caller that knows the size keeps the host to it.
  int body_limit = -1;
  // Milliseconds the whole download may take, connect to last byte, on the
  // monotonic clock (0: no limit): a host sending a byte now and then is
  // never silent long enough for the idle waits to give it up.
  int time_limit_ms = 0;

  vorn_http_downloader() = default;
  ~vorn_http_downloader();
  vorn_http_downloader(const vorn_http_downloader&) = delete;
  vorn_http_downloader& operator=(const vorn_http_downloader&) = delete;

  // Resolves host at once; 1 when it has an address.
  int set_connection(const char* host, int new_port, int tls);
  // The file variant: the body goes to destination; 1 on success.
  int download(const char* host, const char* path, const char* destination);
  // The core (data mode when used directly); 1 on success.
  int download(const char* host, const char* path);

  // The engine's callbacks.
  static void callback_close(vorn_http_data_processor_oline* engine, void* self);
  static int callback_message_received(vorn_http_data_processor_oline* engine, void* self);
  static int callback_content_complete(vorn_http_data_processor_oline* engine, void* self);
  static int callback_content_data_received(vorn_http_data_processor_oline* engine, void* self, const char* data,
                                            int length);
  static int callback_content_body_get_tx_data(vorn_http_data_processor_oline* engine, void* self, char* buffer,
                                               int room);

private:
  // The next wait: VORN_HTTP_DOWNLOAD_WAIT_MS, or what is left of the time
  // limit; 0 once the limit has passed.
  int next_wait_ms() const;
  int open_destination_file(int status);
  int close_output_file();
  int finish(int result);
  int end_of_stream(vorn_http_data_processor_oline& engine);
  void remove_destination();
  int fail_and_remove(const char* text);

  int64_t deadline_ms = 0;
};

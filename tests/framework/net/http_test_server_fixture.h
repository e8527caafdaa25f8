#pragma once
// A tiny HTTP server for tests: listens on 127.0.0.1 at a port the system
// chooses, and answers each connection's request with the raw bytes set for
// its path (404 for any other path), then closes the connection. Runs on
// its own thread; routes may be changed while it runs.

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class http_test_server {
public:
  http_test_server();
  ~http_test_server();
  http_test_server(const http_test_server&) = delete;
  http_test_server& operator=(const http_test_server&) = delete;

  int port() const { return port_; }
  // The exact bytes sent for a request of path (as written in the request
  // line, e.g. "/dir/file").
  void set_route(const std::string& path, const std::string& raw_response);
  void remove_route(const std::string& path);
  // The request lines received so far.
  std::vector<std::string> request_lines() const;
  // Everything each request carried, head and all.
  std::vector<std::string> requests() const;
  int request_count() const;

private:
  void serve();
  void answer(int connection);

  int listener_ = -1;
  int wake_pipe_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> routes_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// Text compressed in one piece; window_bits 15: zlib header, 31: gzip.
std::string compress_text(const std::string& text, int window_bits = 31);

// A complete 200 answer with a Content-Length.
std::string http_ok(const std::string& body);
// The same bytes in chunks of at most piece bytes.
std::string http_ok_chunked(const std::string& body, size_t piece);
// A head declaring more bytes than the body that follows.
std::string http_truncated(const std::string& body, size_t declared);

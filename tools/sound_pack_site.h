#pragma once
// A loopback web host for the client's sound-pack updater: it serves the
// gzip-compressed file list "/soundpack/file_manifest_audio.txt.gz" (one line
// per file: its SHA-256 in hex, its size and its path) and the files of one
// local directory under "/soundpack/". HTTP/1.0 style: one request per
// connection, closed after the answer. Non-blocking; the server's loop calls
// `poll_fds` and `step`. Main thread only; it owns its sockets.

#include <poll.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class sound_pack_site {
public:
  ~sound_pack_site();
  // Reads every regular file below `directory` and listens on 127.0.0.1 at
  // `port` (0: the system chooses). False, with a reason, when it cannot.
  bool open(const std::string& directory, int port, std::string* error);
  int port() const { return port_; }
  // The file list as served, before compression (for tests and logs).
  const std::string& list_text() const { return list_; }

  // Descriptors to wait on, then one pass of accepting, reading and writing.
  void poll_fds(std::vector<pollfd>* fds) const;
  void step();
  // Called with "<status> <path>" for every answered request.
  std::function<void(const std::string&)> on_request;

private:
  struct client {
    int fd;
    std::string request;
    std::string reply;
    size_t sent = 0;
    bool answered = false;
  };
  std::string answer(const std::string& request, std::string* status_line_for_log);
  void close_client(size_t i);

  int listener_ = -1;
  int port_ = 0;
  std::map<std::string, std::string> files_;  // "/soundpack/<path>" -> bytes
  std::string list_;
  std::vector<client> clients_;
};

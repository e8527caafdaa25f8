// A raw TLS text server on loopback for benchmarks of the direct TLS link:
// no frames, packets or login, only the bytes of a file written down one TLS
// connection, as a plain telnet-style game server behind TLS would send
// them. Any client that speaks TLS can read it (the client's "ssl" link, or
// another program measured beside it).
//
//   raw_text_server [--cert-dir DIR]
//
// Standard output, one event per line, flushed at once:
//   listening 127.0.0.1 <port>      first line: where to connect
//   ca <file>                       the CA file a client must trust
//   connected <port>                a client finished its TLS handshake; the
//                                   client's own port
//   sent <bytes>                    a "sendfile" is written to the socket
//   received <bytes>                bytes the client sent (a running total)
//   closed                          the client's connection ended
//
// Commands on standard input, one per line:
//   sendfile <file>       the file's bytes, in writes of 16 KB
//   close                 ends the current connection
//   quit                  ends the server
// One connection at a time; a new one is accepted after the last closed.
// Single-threaded: a poll loop over the listener, the connection and stdin.
// A stop signal (stop_signals.h) ends it as "quit" does, so its certificate
// directory goes with it.

#include "loopback_socket.h"
#include "server_certificates.h"
#include "stop_signals.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void event(const std::string& text)
{
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// Blocking TLS connection to one client.
struct connection {
  int fd = -1;
  SSL* ssl = nullptr;
  long long received = 0;

  bool open() const { return ssl != nullptr; }
  void close()
  {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
      ssl = nullptr;
    }
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
      event("closed");
    }
    received = 0;
  }
};

bool send_file(connection& c, const std::string& path)
{
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "raw_text_server: cannot read %s\n", path.c_str());
    return false;
  }
  char buffer[16384];
  long long total = 0;
  size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    size_t at = 0;
    while (at < n) {
      const int w = SSL_write(c.ssl, buffer + at, int(n - at));
      if (w <= 0) {
        ok = false;
        break;
      }
      at += size_t(w);
    }
    total += (long long)at;
  }
  std::fclose(f);
  event("sent " + std::to_string(total));
  return ok;
}

}  // namespace

int main(int argc, char** argv)
{
  std::string cert_dir;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cert-dir") == 0 && i + 1 < argc) {
      cert_dir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: raw_text_server [--cert-dir DIR]\n");
      return 2;
    }
  }
  signal(SIGPIPE, SIG_IGN);
  const sigset_t waiting_mask = take_stop_signals();

  const server_certificates certificates(cert_dir, "raw-server");
  if (!certificates.ok())
    return 1;
  const vorn_throwaway_certificate_files& files = certificates.files();
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (!context || SSL_CTX_use_certificate_chain_file(context, files.certificate_file.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, files.key_file.c_str(), SSL_FILETYPE_PEM) != 1) {
    std::fprintf(stderr, "raw_text_server: TLS set-up failed\n");
    return 1;
  }

  int port = 0;
  const int listener = loopback_listener(4, &port);
  if (listener < 0) {
    std::perror("raw_text_server: listen");
    return 1;
  }
  event("listening 127.0.0.1 " + std::to_string(port));
  event("ca " + files.ca_file);

  connection client;
  std::string command;
  bool running = true;
  while (running && !stop_signal_came()) {
    pollfd fds[2] = {{client.open() ? client.fd : listener, POLLIN, 0}, {0, POLLIN, 0}};
    if (ppoll(fds, 2, nullptr, &waiting_mask) < 0)
      continue;
    if (fds[0].revents) {
      if (!client.open()) {
        const int fd = accept(listener, nullptr, nullptr);
        if (fd >= 0) {
          client.fd = fd;
          client.ssl = SSL_new(context);
          SSL_set_fd(client.ssl, fd);
          sockaddr_in peer{};
          socklen_t peer_length = sizeof peer;
          getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length);
          if (SSL_accept(client.ssl) == 1) {
            event("connected " + std::to_string(ntohs(peer.sin_port)));
          } else {
            ERR_print_errors_fp(stderr);
            client.close();
          }
        }
      } else {
        char buffer[4096];
        const int n = SSL_read(client.ssl, buffer, sizeof buffer);
        if (n <= 0) {
          client.close();
        } else {
          client.received += n;
          event("received " + std::to_string(client.received));
        }
      }
    }
    if (fds[1].revents) {
      char buffer[4096];
      const ssize_t n = read(0, buffer, sizeof buffer);
      if (n <= 0)
        break;
      command.append(buffer, size_t(n));
      size_t cut;
      while ((cut = command.find('\n')) != std::string::npos) {
        const std::string line = command.substr(0, cut);
        command.erase(0, cut + 1);
        if (line.rfind("sendfile ", 0) == 0 && client.open()) {
          if (!send_file(client, line.substr(9)))
            client.close();
        } else if (line == "close") {
          client.close();
        } else if (line == "quit") {
          running = false;
        } else if (!line.empty()) {
          std::fprintf(stderr, "raw_text_server: ignored command: %s\n", line.c_str());
        }
      }
    }
  }
  client.close();
  SSL_CTX_free(context);
  return 0;
}

/*
 * Tests of the downloader over TLS against a one-shot TLS server on loopback. The fixture writes
 * the test identity's CA certificate to a trust file, clears the SSL setup, names that file as
 * peer trust and calls init_ssl. TearDown clears and reinitialises again, so later tests do not
 * keep this trust. One test checks a verified download and the request head the server read. The
 * other asks for a host name the certificate does not carry and expects the connect to fail with
 * no file written.
 */
#include "log_capture.h"
#include "loopback_socket.h"
#include "temp_dir.h"
#include "test_tls_identity.h"
#include "vorn_http_downloader.h"
#include "vorn_ssl_context.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// One TLS connection on a loopback port: the handshake with a throwaway
// certificate for localhost, one HTTP request read, one answer written.
class tls_http_server {
public:
  // The listener and the context are ready before the thread starts, so serve never sees them half
  // built.
  explicit tls_http_server(const test_tls_identity& identity, std::string answer) : answer_(std::move(answer))
  {
    listener_ = loopback_listener(4, &port_);
    context_ = SSL_CTX_new(TLS_server_method());
    use_test_tls_identity(context_, identity);
    thread_ = std::thread([this] { serve(); });
  }

  ~tls_http_server()
  {
    // Wakes an accept that never got its client.
    shutdown(listener_, SHUT_RDWR);
    // Joined before the listener is closed and the context freed, because serve uses both until it
    // returns.
    thread_.join();
    close(listener_);
    SSL_CTX_free(context_);
  }

  int port() const { return port_; }
  std::string request;

private:
  void serve()
  {
    int peer = accept(listener_, nullptr, nullptr);
    if (peer < 0)
      return;
    SSL* tls = SSL_new(context_);
    SSL_set_fd(tls, peer);
    if (SSL_accept(tls) == 1) {
      char buffer[4096];
      // Reads until the blank line that ends the request head, or until the peer closes or the
      // read fails.
      while (request.find("\r\n\r\n") == std::string::npos) {
        int n = SSL_read(tls, buffer, sizeof buffer);
        if (n <= 0)
          break;
        request.append(buffer, static_cast<size_t>(n));
      }
      SSL_write(tls, answer_.data(), static_cast<int>(answer_.size()));
      SSL_shutdown(tls);
    }
    SSL_free(tls);
    // Empties this thread's OpenSSL error queue, which serve's failed calls may have filled.
    ERR_clear_error();
    close(peer);
  }

  std::string answer_;
  int listener_ = -1;
  int port_ = 0;
  SSL_CTX* context_ = nullptr;
  std::thread thread_;
};

class http_downloader_tls : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The downloader checks the server's chain against this CA, created fresh for each fixture.
    ASSERT_TRUE(write_file(trust.file("ca.pem"), identity.ca_certificate_pem));
    vorn_ssl_forget_setup();
    vorn_ssl_set_peer_trust_file(trust.file("ca.pem").c_str());
    // init_ssl must report 1, or no test of the fixture can trust the test certificate.
    ASSERT_EQ(1, init_ssl());
  }
  void TearDown() override
  {
    vorn_ssl_forget_setup();
    init_ssl();
  }

  // A throwaway identity issued for localhost, shared by the fixture's server and its trust file.
  test_tls_identity identity = make_test_tls_identity();
  temp_dir trust;
};

TEST_F(http_downloader_tls, downloads_over_a_verified_connection)
{
  tls_http_server server(identity, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecret");
  temp_dir dir;
  vorn_http_downloader downloader;
  // The last argument 1 asks for TLS on this connection.
  ASSERT_EQ(downloader.set_connection("127.0.0.1", server.port(), 1), 1);
  EXPECT_EQ(downloader.download("localhost", "/private", dir.file("out").c_str()), 1);
  EXPECT_EQ(read_file(dir.file("out")), "secret");
  // The request must begin with the request line and a Host naming the non-default port; rfind at
  // 0 checks only a prefix.
  EXPECT_EQ(server.request.rfind("GET /private HTTP/1.1\r\nHost: localhost:" + std::to_string(server.port()) + "\r\n", 0),
            0u)
      << server.request;
}

TEST_F(http_downloader_tls, a_server_not_carrying_the_host_name_is_refused)
{
  tls_http_server server(identity, "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecret");
  temp_dir dir;
  vorn_http_downloader downloader;
  ASSERT_EQ(downloader.set_connection("127.0.0.1", server.port(), 1), 1);
  log_capture log;
  // The certificate is issued for localhost, so verifying elsewhere.example fails during connect,
  // before any request is sent.
  EXPECT_EQ(downloader.download("elsewhere.example", "/private", dir.file("out").c_str()), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_downloader::download(), connect failed."));
  EXPECT_NE(access(dir.file("out").c_str(), F_OK), 0);
}

}  // namespace

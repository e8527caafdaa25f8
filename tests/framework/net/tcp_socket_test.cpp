/*
 * Checks vorn_tcp_socket, a client socket with timed and nonblocking connect, read and write and
 * optional TLS, against loopback peers made with plain POSIX calls. The results the tests expect
 * are 1 on success, 0 on a time-out or when nothing is ready yet, and -1 on failure, with the
 * cause in read_error or write_error; after a failure the state goes back to VORN_TCP_UNCONNECTED.
 * The TLS tests run an OpenSSL server on a thread of its own with a test identity, and they reset
 * the process-wide client setup around each test with vorn_ssl_forget_setup and init_ssl. The
 * helpers wait with poll for up to generous_ms, so a slow machine slows the tests down without
 * failing them.
 */
#include "log_capture.h"
#include "loopback_socket.h"
#include "temp_dir.h"
#include "test_tls_identity.h"
#include "vorn_ssl_context.h"
#include "vorn_tcp_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <openssl/err.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// An upper bound of 60 seconds for waits that should end at once; it is only reached when
// something has gone wrong.
const int generous_ms = 60000;

// The port is left at 0; the connect calls take it as a separate argument.
sockaddr_in loopback()
{
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A TCP socket on 127.0.0.1 with a port the system chose; listening unless
// asked not to (then connects to it are refused).
class loopback_port {
public:
  explicit loopback_port(bool listening = true, int backlog = 8)
  {
    // A socket that is bound but not listening keeps the port from being taken by anything else,
    // and the kernel refuses connects to it.
    fd_ = listening ? loopback_listener(backlog, &port_, 0, SOCK_CLOEXEC) : bound_loopback_socket(&port_, 0, SOCK_CLOEXEC);
  }
  ~loopback_port() { ::close(fd_); }
  loopback_port(const loopback_port&) = delete;
  loopback_port& operator=(const loopback_port&) = delete;

  int port() const { return port_; }

  // The next connection, or -1 when none came within the time-out.
  int accept_one(int ms = generous_ms)
  {
    struct pollfd entry = {fd_, POLLIN, 0};
    // poll returns 1 only when the single entry is ready; a time-out (0) and an error (-1) both
    // end in -1.
    if (poll(&entry, 1, ms) != 1)
      return -1;
    return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }

private:
  int fd_;
  int port_ = 0;
};

// Makes a single read of at most 256 bytes; a time-out, the end of the stream and an error all
// give an empty string.
std::string read_some(int fd)
{
  char buffer[256];
  struct pollfd entry = {fd, POLLIN, 0};
  if (poll(&entry, 1, generous_ms) != 1)
    return "";
  ssize_t n = read(fd, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// Reads until `expected` bytes arrived or the connection is over.
std::string client_read(vorn_tcp_socket& client, size_t expected)
{
  std::string text;
  char buffer[256];
  // A time-out returns 0, adds nothing, and the loop waits again; only -1 ends the loop early.
  while (text.size() < expected) {
    int n = client.timed_read(buffer, sizeof buffer, generous_ms);
    if (n < 0)
      break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

TEST(tcp_socket, PlainConnectionCarriesDataAndSeesTheCleanClose)
{
  loopback_port server;
  vorn_tcp_socket client;
  ASSERT_EQ(1, client.timed_connect(loopback(), server.port(), generous_ms));
  EXPECT_EQ(VORN_TCP_CONNECTED, client.get_state());
  int peer = server.accept_one();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(4, client.timed_write("ping", 4, generous_ms));
  EXPECT_EQ("ping", read_some(peer));
  ASSERT_EQ(4, write(peer, "pong", 4));
  EXPECT_EQ("pong", client_read(client, 4));
  ::close(peer);
  char byte;
  // After an orderly close, the read returns -1 with read_error 0; this is how the end of the
  // stream is told apart from an error.
  EXPECT_EQ(-1, client.timed_read(&byte, 1, generous_ms));
  EXPECT_EQ(0, client.read_error());
  EXPECT_EQ(VORN_TCP_UNCONNECTED, client.get_state());
}

TEST(tcp_socket, PeerResetEndsTheConnectionWithTheResetCode)
{
  loopback_port server;
  vorn_tcp_socket client;
  ASSERT_EQ(1, client.timed_connect(loopback(), server.port(), generous_ms));
  int peer = server.accept_one();
  ASSERT_GE(peer, 0);
  // Linger on with a zero timeout makes close send a reset instead of a normal end of stream.
  struct linger abort_on_close = {1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
  ::close(peer);
  char byte;
  EXPECT_EQ(-1, client.timed_read(&byte, 1, generous_ms));
  EXPECT_EQ(VORN_NET_CONNECTION_RESET, client.read_error());
  EXPECT_EQ(VORN_TCP_UNCONNECTED, client.get_state());
}

TEST(tcp_socket, ReadWithNothingArrivingTimesOutAndStaysConnected)
{
  loopback_port server;
  vorn_tcp_socket client;
  ASSERT_EQ(1, client.timed_connect(loopback(), server.port(), generous_ms));
  char buffer[16];
  // A 50 ms wait with nothing arriving returns 0 and the socket stays connected; a nonblocking
  // read with nothing waiting also returns 0.
  EXPECT_EQ(0, client.timed_read(buffer, sizeof buffer, 50));
  EXPECT_EQ(0, client.nonblocking_read(buffer, sizeof buffer));
  EXPECT_EQ(VORN_TCP_CONNECTED, client.get_state());
  // Zero-length reads and writes return 0 at once, even with a null buffer.
  EXPECT_EQ(0, client.timed_read(nullptr, 5, 0));
  EXPECT_EQ(0, client.nonblocking_write("x", 0));
  client.close();
}

TEST(tcp_socket, RefusedConnectIsReportedByBothConnectPaths)
{
  loopback_port bound_only(false);
  vorn_tcp_socket client;
  EXPECT_EQ(-1, client.timed_connect(loopback(), bound_only.port(), generous_ms));
  EXPECT_EQ(VORN_NET_CONNECTION_REFUSED, client.write_error());
  EXPECT_EQ(VORN_TCP_UNCONNECTED, client.get_state());

  // The nonblocking path returns 0 while the connect is still under way, so poll_connect is called
  // until it gives a result or the deadline passes.
  int result = client.start_nonblocking_connect(loopback(), bound_only.port());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(generous_ms);
  while (result == 0 && std::chrono::steady_clock::now() < deadline) {
    struct pollfd none = {-1, 0, 0};
    // A poll with no entries serves as a 1 ms sleep between checks.
    poll(&none, 0, 1);
    result = client.poll_connect();
  }
  EXPECT_LT(result, 0);
  EXPECT_EQ(VORN_NET_CONNECTION_REFUSED, client.write_error());
  EXPECT_EQ(VORN_TCP_UNCONNECTED, client.get_state());
}

TEST(tcp_socket, ConnectToAFullListenerTimesOut)
{
  // A backlog of 0 with its queue filled: the kernel drops further SYNs, so
  // nothing ever answers the next connect.
  loopback_port server(true, 0);
  // Nonblocking connects that are never completed, meant to take up the listener's small queue.
  vorn_tcp_socket fillers[3];
  for (vorn_tcp_socket& filler : fillers)
    filler.start_nonblocking_connect(loopback(), server.port());
  vorn_tcp_socket client;
  // The 300 ms limit must end in VORN_NET_TIMEOUT, not in a refusal.
  EXPECT_EQ(-1, client.timed_connect(loopback(), server.port(), 300));
  EXPECT_EQ(VORN_NET_TIMEOUT, client.write_error());
  EXPECT_EQ(VORN_TCP_UNCONNECTED, client.get_state());
  for (vorn_tcp_socket& filler : fillers)
    filler.close();
}

// With no connection, reads, writes and poll_connect fail with NOT_CONNECTED. A second enable_ssl
// still returns 1 but is logged. Once connected, enable_ssl and disable_ssl are refused with 0, a
// new connect fails with ALREADY_CONNECTED, and the connection is kept.
TEST(tcp_socket, CallsInTheWrongStateAreRefused)
{
  log_capture log;
  vorn_tcp_socket client;
  char byte;
  EXPECT_EQ(-1, client.nonblocking_read(&byte, 1));
  EXPECT_EQ(VORN_NET_NOT_CONNECTED, client.read_error());
  EXPECT_EQ(-1, client.timed_write("x", 1, 0));
  EXPECT_EQ(VORN_NET_NOT_CONNECTED, client.write_error());
  EXPECT_EQ(-1, client.poll_connect());
  EXPECT_EQ(VORN_NET_NOT_CONNECTED, client.write_error());

  EXPECT_EQ(1, client.enable_ssl());
  EXPECT_EQ(1, client.enable_ssl());
  EXPECT_TRUE(log.contains(
      "Error in vorn_server_socket_writeable::make_ssl_capable(), socket already SSL enabled.\n"));
  EXPECT_EQ(1, client.disable_ssl());

  loopback_port server;
  ASSERT_EQ(1, client.timed_connect(loopback(), server.port(), generous_ms));
  EXPECT_EQ(0, client.enable_ssl());
  EXPECT_TRUE(log.contains("Error in vorn_tcp_socket::enable_ssl(), socket not in unconnected state.\n"));
  EXPECT_EQ(0, client.disable_ssl());
  EXPECT_EQ(-1, client.start_nonblocking_connect(loopback(), server.port()));
  EXPECT_EQ(VORN_NET_ALREADY_CONNECTED, client.write_error());
  EXPECT_EQ(-1, client.poll_connect());
  EXPECT_EQ(VORN_TCP_CONNECTED, client.get_state());
}

// Letting a connected socket go out of scope without close is logged by the destructor.
TEST(tcp_socket, SocketDestroyedOpenIsClosedAndLogged)
{
  log_capture log;
  loopback_port server;
  {
    vorn_tcp_socket client;
    ASSERT_EQ(1, client.timed_connect(loopback(), server.port(), generous_ms));
  }
  EXPECT_TRUE(log.contains("Error in ~vorn_tcp_socket(), socket not closed.\n"));
}

// A TLS server on a thread of its own: it accepts one connection, runs the
// handshake with the identity it was given, answers "echo:" and what it
// read, and closes. The process-wide context trusts the authority of
// `trusted` for outgoing connections.
class tcp_socket_tls : public ::testing::Test {
protected:
  // The trust material is made once for the whole suite; an empty ca_file means it could not be
  // made.
  static void SetUpTestSuite()
  {
    trust = new test_tls_trust;
    ASSERT_FALSE(trust->ca_file.empty());
  }
  static void TearDownTestSuite()
  {
    delete trust;
  }

  // Forget the earlier setup, name the test authority's file and then init_ssl, in this order, so
  // that this test's client context trusts that authority.
  void SetUp() override
  {
    vorn_ssl_forget_setup();
    vorn_ssl_set_peer_trust_file(trust->ca_file.c_str());
    ASSERT_EQ(1, init_ssl());
  }

  void TearDown() override
  {
    // The server thread is joined before anything else, because destroying a std::thread that is
    // still joinable ends the program.
    if (server_thread.joinable())
      server_thread.join();
    vorn_ssl_forget_setup();
    // The setup is rebuilt without the test trust file, so later tests start from the default.
    init_ssl();
  }

  static SSL_CTX* server_context(const test_tls_identity& identity)
  {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    use_test_tls_identity(context, identity);
    return context;
  }

  void serve_tls(const test_tls_identity& identity)
  {
    // The thread holds identity by reference; every caller passes an identity owned by the suite's
    // trust object, which outlives the thread. server_name is written here and read only after
    // join.
    server_thread = std::thread([this, &identity] {
      int peer = server.accept_one();
      if (peer < 0)
        return;
      SSL_CTX* context = server_context(identity);
      SSL* tls = SSL_new(context);
      SSL_set_fd(tls, peer);
      if (SSL_accept(tls) == 1) {
        // The name the client sent in the handshake, or an empty string when it sent none.
        const char* name = SSL_get_servername(tls, TLSEXT_NAMETYPE_host_name);
        server_name = name ? name : "";
        char buffer[256];
        int n = SSL_read(tls, buffer, sizeof buffer);
        if (n > 0) {
          std::string answer = "echo:" + std::string(buffer, static_cast<size_t>(n));
          SSL_write(tls, answer.data(), static_cast<int>(answer.size()));
        }
        SSL_shutdown(tls);
      }
      SSL_free(tls);
      SSL_CTX_free(context);
      // OpenSSL keeps a separate error queue per thread; this clears what a failed handshake left
      // on the server's own thread.
      ERR_clear_error();
      ::close(peer);
    });
  }

  static test_tls_trust* trust;
  loopback_port server;
  std::thread server_thread;
  std::string server_name;
};

test_tls_trust* tcp_socket_tls::trust = nullptr;

TEST_F(tcp_socket_tls, VerifiedServerCarriesDataWithTheHostNameAsSni)
{
  serve_tls(trust->trusted);
  vorn_tcp_socket client;
  ASSERT_EQ(1, client.enable_ssl());
  // The host name set before connecting is sent as the server name and is checked against the
  // certificate.
  ASSERT_EQ(1, client.set_peer_host_name("localhost"));
  ASSERT_EQ(1, client.timed_connect(loopback(), server.port(), generous_ms));
  EXPECT_EQ(5, client.timed_write("hello", 5, generous_ms));
  EXPECT_EQ("echo:hello", client_read(client, 10));
  char byte;
  EXPECT_EQ(-1, client.timed_read(&byte, 1, generous_ms));
  // The server's SSL_shutdown makes the end clean, so read_error stays 0.
  EXPECT_EQ(0, client.read_error()) << "the server's close is clean";
  server_thread.join();
  EXPECT_EQ("localhost", server_name);
}

TEST_F(tcp_socket_tls, WithoutHostNameTheAddressIsVerifiedAndPollingConnects)
{
  serve_tls(trust->trusted);
  vorn_tcp_socket client;
  client.enable_ssl();
  // With TLS enabled, poll_connect keeps returning 0 until the handshake is done as well as the
  // TCP connect.
  int result = client.start_nonblocking_connect(loopback(), server.port());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(generous_ms);
  while (result == 0 && std::chrono::steady_clock::now() < deadline) {
    struct pollfd none = {-1, 0, 0};
    poll(&none, 0, 1);
    result = client.poll_connect();
  }
  ASSERT_EQ(1, result);
  EXPECT_EQ(2, client.timed_write("hi", 2, generous_ms));
  EXPECT_EQ("echo:hi", client_read(client, 7));
  client.close();
}

// Two refusals: an impostor identity under the trusted name, and the trusted identity under a name
// it was not issued for. Both end in CONNECTION_RESET and a logged refusal.
TEST_F(tcp_socket_tls, UntrustedOrMisnamedServerIsRefused)
{
  struct refusal_case {
    const test_tls_identity* identity;
    const char* host_name;
  };
  for (refusal_case c : {refusal_case{&trust->impostor, "localhost"}, refusal_case{&trust->trusted, "elsewhere.test"}}) {
    SCOPED_TRACE(c.host_name);
    log_capture log;
    serve_tls(*c.identity);
    vorn_tcp_socket client;
    client.enable_ssl();
    client.set_peer_host_name(c.host_name);
    EXPECT_EQ(-1, client.timed_connect(loopback(), server.port(), generous_ms));
    EXPECT_EQ(VORN_NET_CONNECTION_RESET, client.write_error());
    EXPECT_EQ(VORN_TCP_UNCONNECTED, client.get_state());
    EXPECT_TRUE(log.contains("Error in vorn_tcp_socket::ssl_retry_connect(), server certificate refused: "))
        << log.text();
    // Joining each time lets the next serve_tls assign a new thread to server_thread; assigning to
    // a joinable std::thread ends the program.
    server_thread.join();
  }
}

// No serve_tls here: the kernel completes the TCP connect to the listening port, but nothing
// answers the TLS handshake, so the 300 ms limit ends it.
TEST_F(tcp_socket_tls, SilentServerEndsTheHandshakeAtTheTimeLimit)
{
  vorn_tcp_socket client;
  client.enable_ssl();
  EXPECT_EQ(-1, client.timed_connect(loopback(), server.port(), 300));
  EXPECT_EQ(VORN_NET_TIMEOUT, client.write_error());
  EXPECT_EQ(VORN_TCP_UNCONNECTED, client.get_state());
}

}  // namespace

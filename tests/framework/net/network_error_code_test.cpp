/*
 * Checks how socket errno values map to negative network codes and texts, and which codes count as
 * pending. It also checks how the socket wrapper reports creation, the open-socket count, reads,
 * writes and connection state. The table pairs each errno with its expected code and text. Several
 * errno values share one code, and unlisted values map to -1. The socket tests use a socketpair or
 * a loopback listener, so no outside network is involved.
 */
#include "vorn_network_error_code.h"
#include "vorn_network_socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

// Each row holds the errno fed in, the code expected back, and that code's text.
struct errno_case {
  int errno_value;
  int code;
  const char* text;
};

const errno_case errno_cases[] = {
    {0, -2, "no error"},
    {EBADF, -11, "bad function argument"},
    {EINVAL, -11, "bad function argument"},
    {EBADFD, -11, "bad function argument"},
    {ENOTSOCK, -11, "bad function argument"},
    {EFAULT, -12, "address/segmentation fault"},
    {ENFILE, -13, "out of file descriptors"},
    {EMFILE, -13, "out of file descriptors"},
    {ENOMEM, -14, "oom or buffer space"},
    {ENOBUFS, -14, "oom or buffer space"},
    {EMSGSIZE, -15, "data too big for operation"},
    {EADDRINUSE, -16, "address in use"},
    {EPIPE, -20, "broken network pipe"},
    {ESHUTDOWN, -20, "broken network pipe"},
    {ECONNABORTED, -21, "connection aborted/reset"},
    {ECONNRESET, -21, "connection aborted/reset"},
    {EHOSTDOWN, -22, "remote host down"},
    {EHOSTUNREACH, -23, "remote host unreachable"},
    {ENETDOWN, -24, "network down"},
    {ENETUNREACH, -25, "network unreachable"},
    {ENETRESET, -26, "network was reset"},
    {EAGAIN, -30, "would block"},
    {EWOULDBLOCK, -30, "would block"},
    {ERESTART, -30, "would block"},
    {EINPROGRESS, -31, "in progress"},
    {EINTR, -32, "interrupted"},
    {ECONNREFUSED, -40, "connection refused"},
    {ETIMEDOUT, -41, "timeout"},
    {EALREADY, -42, "already done"},
    {EISCONN, -43, "already is connected"},
    {ENOTCONN, -44, "is not connected"},
    // Everything else is unknown, including values past the table.
    {ENOENT, -1, "unknown error"},
    {EACCES, -1, "unknown error"},
    {115 + 1, -1, "unknown error"},
    {4000, -1, "unknown error"},
};

TEST(network_error_code, errno_values_map_to_their_codes_and_texts)
{
  for (const errno_case& c : errno_cases) {
    // This puts the failing row's errno value into the failure message.
    SCOPED_TRACE(c.errno_value);
    EXPECT_EQ(network_error_code_from_errno(c.errno_value), c.code);
    // The text is looked up from the code, so rows that share a code share a text.
    EXPECT_STREQ(network_error_text(c.code), c.text);
  }
}

TEST(network_error_code, codes_without_a_text_of_their_own_are_unknown)
{
  // The class's error_text gives "would block" for -30 as in the table; codes with no row, zero
  // and positive ones included, read as unknown.
  EXPECT_STREQ(vorn_network_socket::error_text(-30), "would block");
  for (int code : {-5, -1, 0, -45, -3, -17, -33, 7, -1000})
    EXPECT_STREQ(vorn_network_socket::error_text(code), "unknown error") << code;
}

TEST(network_error_code, pending_codes_are_not_yet_rather_than_failure)
{
  for (int code = -50; code <= 0; ++code) {
    // Only would block (-30), in progress (-31), interrupted (-32) and no error (-2) are pending;
    // every other code from -50 to 0 is not.
    bool pending = code == -30 || code == -31 || code == -32 || code == -2;
    EXPECT_EQ(is_pending_code(code), pending ? 1 : 0) << code;
  }
}

TEST(network_socket, failed_create_leaves_no_descriptor_and_count_unchanged)
{
  vorn_network_socket socket;
  socket.init();
  int before = vorn_network_socket_open_count();
  // -1 is passed as the address family, so create returns 0 and no descriptor is opened.
  EXPECT_EQ(socket.create(-1, SOCK_STREAM, 0), 0);
  EXPECT_EQ(socket.descriptor, -1);
  EXPECT_EQ(vorn_network_socket_open_count(), before);
  // Closing a socket without a descriptor changes nothing either.
  socket.close();
  EXPECT_EQ(vorn_network_socket_open_count(), before);
}

TEST(network_socket, create_and_close_move_the_open_count)
{
  vorn_network_socket socket;
  // The open count is a running tally, so it is compared with its value before the test rather
  // than with a fixed number.
  int before = vorn_network_socket_open_count();
  ASSERT_EQ(socket.create(AF_INET, SOCK_STREAM, 0), 1);
  EXPECT_GE(socket.descriptor, 0);
  EXPECT_EQ(vorn_network_socket_open_count(), before + 1);
  EXPECT_EQ(socket.close(), 0);
  EXPECT_EQ(socket.descriptor, -1);
  EXPECT_EQ(vorn_network_socket_open_count(), before);
}

TEST(network_socket, reads_report_would_block_and_reset_as_codes)
{
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  vorn_network_socket socket;
  socket.descriptor = pair[0];
  // Nonblocking mode makes a read with no data return VORN_NET_WOULD_BLOCK instead of waiting.
  ASSERT_EQ(socket.set_nonblocking(), 1);
  char buffer[16];
  int code = socket.read(buffer, sizeof buffer);
  EXPECT_EQ(code, VORN_NET_WOULD_BLOCK);
  EXPECT_EQ(is_pending_code(code), 1);

  ASSERT_EQ(write(pair[1], "abc", 3), 3);
  EXPECT_EQ(socket.read(buffer, sizeof buffer), 3);
  close(pair[1]);
  // Once the peer has closed, a read returns 0 for end of stream and a write gives
  // VORN_NET_BROKEN_PIPE.
  EXPECT_EQ(socket.read(buffer, sizeof buffer), 0);
  EXPECT_EQ(socket.write("x", 1), VORN_NET_BROKEN_PIPE);
  close(pair[0]);
}

TEST(network_socket, peer_reset_reads_as_connection_reset)
{
  vorn_network_socket listener, client, server;
  ASSERT_EQ(listener.create(AF_INET, SOCK_STREAM, 0), 1);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(listener.bind(reinterpret_cast<sockaddr*>(&address), sizeof address), 1);
  ASSERT_EQ(listener.listen(), 1);
  socklen_t length = sizeof address;
  // address{} left sin_port at zero, so the system chose the port; getsockname reads it back for
  // the client.
  ASSERT_EQ(getsockname(listener.descriptor, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ASSERT_EQ(client.create(AF_INET, SOCK_STREAM, 0), 1);
  // connect returns 0 on success, unlike the 1 from create, bind and listen; a second connect
  // gives VORN_NET_ALREADY_CONNECTED.
  ASSERT_EQ(client.connect(reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(client.connect(reinterpret_cast<sockaddr*>(&address), sizeof address), VORN_NET_ALREADY_CONNECTED);
  ASSERT_EQ(vorn_network_socket::accept(&listener, &server, nullptr, nullptr), 1);

  // Closing with unread data (or with a zero linger) sends a reset.
  linger hard{1, 0};
  ASSERT_EQ(setsockopt(server.descriptor, SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  server.close();
  char buffer[16];
  // The reset shows up as VORN_NET_CONNECTION_RESET rather than as a 0-byte end of stream.
  EXPECT_EQ(client.read(buffer, sizeof buffer), VORN_NET_CONNECTION_RESET);
  client.close();
  listener.close();
}

} // namespace

// The connection object on its own (no main window): starts that cannot
// begin leave no link behind, and sending without a link sends nothing.
#include "client_connection.h"

#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "loopback_socket.h"
#include "recording_parser_sink.h"
#include "text_occurrences.h"
#include "vorn_dns_cache.h"
#include "vorn_log.h"
#include "vorn_ssl_context.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The connection's events and the debug level are process-wide: a main
// window made earlier in the same program has installed its forwarders, and
// a case that replaces them (or stops early on a failed assertion) must hand
// them back, or every later window is never told of a status or a close.
class ClientConnection : public ::testing::Test {
protected:
  void TearDown() override
  {
    connection_events() = kept_events_;
  }

private:
  const client_connection_events kept_events_ = connection_events();
  const debug_level_guard kept_debug_level_{vorn_debug_level.load()};
};

TEST_F(ClientConnection, PortsOutsideTheRangeAreRefusedBeforeAnyLink)
{
  recording_parser_sink sink;
  client_connection connection(&sink);
  for (int port : {0, -1, 65536, 100000}) {
    EXPECT_EQ(connection.start_packet_connect("127.0.0.1", port), 0) << port;
    EXPECT_EQ(connection.start_ssl_connect("127.0.0.1", port), 0) << port;
    EXPECT_FALSE(connection.has_packet_link());
    EXPECT_FALSE(connection.has_ssl_socket());
  }
}

TEST_F(ClientConnection, UnresolvableHostStartsNothing)
{
  set_dns_resolver([](const char*, sockaddr_in*) { return 0; });
  recording_parser_sink sink;
  client_connection connection(&sink);
  EXPECT_EQ(connection.start_packet_connect("unknown-host-for-test", 3020), 0);
  EXPECT_EQ(connection.start_ssl_connect("unknown-host-for-test", 3020), 0);
  EXPECT_FALSE(connection.has_packet_link());
  EXPECT_FALSE(connection.has_ssl_socket());
  set_dns_resolver(nullptr);
}

TEST_F(ClientConnection, SendingWithoutALinkIsLoggedAndDropped)
{
  vorn_debug_level = 1;
  debug_log_capture log;
  recording_parser_sink sink;
  client_connection connection(&sink);
  connection.send_command("look");
  connection.write_raw_data("x", 1);
  EXPECT_NE(log.text().find("Error in send_command(), no connection available?"), std::string::npos);
  EXPECT_NE(log.text().find("Error in write_raw_data(), no connection available?"), std::string::npos);
  EXPECT_FALSE(connection.is_connected());
}

TEST_F(ClientConnection, TextWithoutPacketLinkIsReadWithoutTags)
{
  recording_parser_sink sink;
  client_connection connection(&sink);
  connection.process_received_text(";shp;1;ehp;", 11);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"text:;shp;1;ehp;"});
}

// The link's socket is refused inside the entry's start (here: its descriptor
// does not fit the select sets), so the close path runs, and deletes the link,
// before the start has returned. The link must outlive its own call, be
// deleted once afterwards, and the window be told of one failure and one close.
std::vector<std::string> link_events;

// Every descriptor below 1024 held, with the descriptor limit raised past
// it, so that the next socket gets one the select sets cannot hold and its
// start is refused at once. While the object lives; then the descriptors
// are closed and the limit put back.
class low_descriptors_held {
public:
  // Whether the hard limit lets the descriptors reach past 1024.
  static bool possible()
  {
    rlimit limit;
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_max >= 1100;
  }

  low_descriptors_held()
  {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit raised = saved_;
    if (raised.rlim_cur < 1100)
      raised.rlim_cur = 1100;
    raised_ = setrlimit(RLIMIT_NOFILE, &raised) == 0;
    for (;;) {
      const int fd = open("/dev/null", O_RDONLY);
      if (fd < 0)
        break;
      fillers_.push_back(fd);
      if (fd >= 1023)
        break;
    }
  }
  ~low_descriptors_held()
  {
    for (int fd : fillers_)
      close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  low_descriptors_held(const low_descriptors_held&) = delete;
  low_descriptors_held& operator=(const low_descriptors_held&) = delete;

  bool raised() const { return raised_; }

private:
  rlimit saved_{};
  bool raised_ = false;
  std::vector<int> fillers_;
};

// A server the starts could reach: a TLS context for the link's socket and
// a loopback port that listens. Without either, a start is refused for that
// reason, and the descriptor limit is never what refuses it. Made before
// the low descriptors are held, so its own descriptor is a low one.
class reachable_server {
public:
  reachable_server() : tls_ready_(init_ssl() == 1), listener_(loopback_listener(4, &port)) {}
  ~reachable_server()
  {
    if (listener_ >= 0)
      close(listener_);
  }
  reachable_server(const reachable_server&) = delete;
  reachable_server& operator=(const reachable_server&) = delete;

  bool ready() const { return tls_ready_ && listener_ >= 0; }

  int port = 0;

private:
  bool tls_ready_;
  int listener_;
};


TEST_F(ClientConnection, StartRefusedInsideTheLinkClosesOnceAndDeletesTheLinkAfterward)
{
  if (!low_descriptors_held::possible())
    GTEST_SKIP() << "the descriptor limit is too low to reach 1024";
  vorn_debug_level = 2;
  debug_log_capture log;
  link_events.clear();
  connection_events().status = [](client_connection*, int status) {
    link_events.push_back("status " + std::to_string(status));
  };
  connection_events().closed = [](client_connection* connection, const char* reason) {
    link_events.push_back(std::string("closed ") + reason + (connection->has_packet_link() ? " with link" : ""));
  };
  recording_parser_sink sink;
  client_connection connection(&sink);
  const reachable_server server;
  ASSERT_TRUE(server.ready());

  int started = -1;
  {
    const low_descriptors_held held;
    ASSERT_TRUE(held.raised());
    started = connection.start_packet_connect("127.0.0.1", server.port);
    // The direct TLS socket refused the same way is let go without any report.
    const size_t events_before_tls = link_events.size();
    EXPECT_EQ(connection.start_ssl_connect("127.0.0.1", server.port), 0);
    EXPECT_FALSE(connection.has_ssl_socket());
    EXPECT_EQ(link_events.size(), events_before_tls);
  }

  EXPECT_EQ(started, 0);
  EXPECT_FALSE(connection.has_packet_link());
  EXPECT_EQ(link_events, (std::vector<std::string>{"status 1", "closed Connection to server closed.\n with link"}));
  const std::string text = log.text();
  EXPECT_EQ(occurrences(text, "packet_socket_linkage() destructor"), 1) << text;
  EXPECT_EQ(occurrences(text, "does not fit the select sets"), 2) << text;
}

// Two links closed inside the same call into a link (a callback that closes
// and starts again): neither may be deleted before that call has returned.
TEST_F(ClientConnection, EveryLinkClosedInsideALinkCallWaitsForItsEnd)
{
  if (!low_descriptors_held::possible())
    GTEST_SKIP() << "the descriptor limit is too low to reach 1024";
  vorn_debug_level = 2;
  debug_log_capture log;
  recording_parser_sink sink;
  client_connection connection(&sink);
  const reachable_server server;
  ASSERT_TRUE(server.ready());
  int destroyed_inside = 0;
  {
    const low_descriptors_held held;
    ASSERT_TRUE(held.raised());
    client_connection::link_call outer(&connection);
    EXPECT_EQ(connection.start_packet_connect("127.0.0.1", server.port), 0);
    EXPECT_EQ(connection.start_packet_connect("127.0.0.1", server.port), 0);
    destroyed_inside = occurrences(log.text(), "packet_socket_linkage() destructor");
  }
  EXPECT_EQ(destroyed_inside, 0);
  EXPECT_EQ(occurrences(log.text(), "packet_socket_linkage() destructor"), 2) << log.text();
  EXPECT_EQ(occurrences(log.text(), "packet_socket_linkage() constructor"), 2);
  EXPECT_EQ(occurrences(log.text(), "does not fit the select sets"), 2) << log.text();
}

}  // namespace

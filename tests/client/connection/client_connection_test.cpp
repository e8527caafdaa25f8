// The connection object on its own (no main window): starts that cannot
// begin leave no link behind, and sending without a link sends nothing.
#include "client_connection.h"

#include "debug_log_capture.h"
#include "recording_parser_sink.h"
#include "vorn_dns_cache.h"
#include "vorn_log.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientConnection, PortsOutsideTheRangeAreRefusedBeforeAnyLink)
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

TEST(ClientConnection, UnresolvableHostStartsNothing)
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

TEST(ClientConnection, SendingWithoutALinkIsLoggedAndDropped)
{
  const int saved = vorn_debug_level;
  vorn_debug_level = 1;
  debug_log_capture log;
  recording_parser_sink sink;
  client_connection connection(&sink);
  connection.send_command("look");
  connection.write_raw_data("x", 1);
  EXPECT_NE(log.text().find("Error in send_command(), no connection available?"), std::string::npos);
  EXPECT_NE(log.text().find("Error in write_raw_data(), no connection available?"), std::string::npos);
  EXPECT_FALSE(connection.is_connected());
  vorn_debug_level = saved;
}

TEST(ClientConnection, TextWithoutPacketLinkIsReadWithoutTags)
{
  recording_parser_sink sink;
  client_connection connection(&sink);
  connection.process_received_text(";shp;1;ehp;", 11);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"text:;shp;1;ehp;"});
}

}  // namespace

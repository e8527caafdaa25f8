// Drives the test game server program (tools/test_game_server) with an
// in-process client entry over loopback TLS, the way the client's end-to-end
// tests will.

#include "packet_world_fixture.h"
#include "recording_remote_entry.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "vorn_remote_server_entry.h"
#include "vorn_server_socket.h"
#include "vorn_socket_packet_buffer.h"
#include "vorn_socket_packet_transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> strings;

struct game_client : recording_remote_entry {
  strings received;  // "type:payload"

  game_client(int port, const char* password)
  {
    set_name("yorvane");
    flags = VORN_ENTRY_OUTGOING;
    set_host("127.0.0.1");
    this->port = port;
    set_username("_Tavlin");
    set_password(password);
    password_mode = 1;
  }
  void process_received_packet(vorn_socket_packet_buffer* packet) override
  {
    // The type is printed in decimal, so a script's 0x1101 appears as 4353; plain "send" text
    // appears as 4352.
    received.push_back(std::to_string(packet->get_type()) + ":" +
                       std::string(reinterpret_cast<const char*>(packet->payload()), packet->payload_length()));
  }
  int process_received_transaction(vorn_socket_packet_transaction* transaction) override
  {
    // Each transaction gets the answer "no thanks"; the server then records it as refused along
    // with that text.
    transaction->write("no thanks");
    return 0;
  }
};

bool has_line(spawned_program& server, const std::string& line)
{
  // Looks for an exact match among the lines that poll_lines returns.
  const strings& lines = server.poll_lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int listening_port(spawned_program& server)
{
  int port = 0;
  run_world_until([&] {
    for (const std::string& line : server.poll_lines())
      if (line.rfind("listening 127.0.0.1 ", 0) == 0)
        port = atoi(line.c_str() + 20);
    // The wait also ends when the server exits, and 0 is then returned so that the caller's
    // ASSERT_GT fails.
    return port > 0 || !server.running();
  });
  return port;
}

struct TestGameServer : ::testing::Test {
  temp_dir scratch;
  std::string program = std::string(TAVLIN_BINARY_DIR) + "/tools/test_game_server";

  void SetUp() override
  {
    // Makes the TLS material before anything else and runs one world iteration.
    ASSERT_TRUE(set_up_test_tls());
    run_world_iteration();
  }
  void TearDown() override
  {
    // A short run lets pending closes finish before the world is emptied.
    run_world_for(0.05);
    empty_world_now();
  }
  std::vector<std::string> args(const std::string& script)
  {
    // The script is written to a file, and the server also gets the certificate directory and a
    // path for its record file.
    write_file(scratch.file("script.txt"), script);
    return {program, "--cert-dir", test_tls_directory(), "--script", scratch.file("script.txt"), "--record",
            scratch.file("record.txt")};
  }
};

TEST_F(TestGameServer, LogsTheClientInAndPlaysItsScript)
{
  spawned_program server(args("wait-login\n"
                              "expect _Tavlin DFLT\n"
                              "send Welcome to \\e[1mYorvane\\e[0m!\\r\\n\n"
                              "packet 0x1101 hero\\npublic\\nprivate\\n\n"));
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  // The line after "listening" may not have been written yet.
  EXPECT_TRUE(run_world_until([&] { return has_line(server, "ca " + test_tls_directory() + "/ca.pem"); }));

  game_client client(port, "grevorn");
  ASSERT_EQ(1, client.start_connection());
  ASSERT_TRUE(run_world_until([&] { return client.is_connected(); }));
  // The client sees status 2 and then 4 on a successful login.
  EXPECT_EQ((strings{"2", "4"}), client.statuses);
  client.send_text("_Tavlin DFLT0123 1.098-g64-rc4\n");
  ASSERT_TRUE(run_world_until([&] { return client.received.size() == 2; }));
  // The script's escapes arrive decoded: \e becomes the escape byte, and \r\n a carriage return
  // and a newline.
  EXPECT_EQ("4352:Welcome to \x1b[1mYorvane\x1b[0m!\r\n", client.received[0]);
  EXPECT_EQ("4353:hero\npublic\nprivate\n", client.received[1]);
  ASSERT_TRUE(run_world_until([&] { return has_line(server, "done"); }));
  EXPECT_TRUE(has_line(server, "status 4"));
  EXPECT_TRUE(has_line(server, "login _Tavlin"));
  EXPECT_TRUE(has_line(server, "line _Tavlin DFLT0123 1.098-g64-rc4"));
  EXPECT_TRUE(has_line(server, "packet 4352 _Tavlin DFLT0123 1.098-g64-rc4\\n"));

  client.disconnect("test over");
  // Either close reason can be logged, depending on which end notices first.
  ASSERT_TRUE(run_world_until([&] { return has_line(server, "closed ssl close on read") || has_line(server, "closed read fail"); }))
      << read_file(scratch.file("record.txt"));
  EXPECT_NE(std::string::npos, read_file(scratch.file("record.txt")).find("login _Tavlin"));
  EXPECT_EQ(0, server.finish(true));
}

TEST_F(TestGameServer, SendsFilesInPacketsAndReportsTransactions)
{
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += "\x1b[32mA line of game text number " + std::to_string(i) + "\x1b[0m\r\n";
  write_file(scratch.file("stream.txt"), text);
  // The file is about 18 KB of text; sendfile sends it in packets of at most 1000 bytes.
  spawned_program server(args("wait-login\n"
                              "sendfile " + scratch.file("stream.txt") + " 1000\n"
                              "transaction 0x77 may I?\n"));
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  game_client client(port, "grevorn");
  client.start_connection();
  // 0x77 is reported as 119, and the client's answer is recorded as the reason for the refusal.
  ASSERT_TRUE(run_world_until([&] { return has_line(server, "transaction 119 refused no thanks"); }));
  std::string got;
  for (const std::string& packet : client.received) {
    ASSERT_EQ("4352:", packet.substr(0, 5));
    EXPECT_LE(packet.size() - 5, 1000u);
    // Packets carry the file in order, so joining their payloads gives the file back.
    got += packet.substr(5);
  }
  EXPECT_EQ(text, got);
}

// A numbered flood in packets of the size the server takes when none is
// given: six packets bring the line numbers to five digits, where a packet
// fills to its last byte. Each must fit the frame layer's unit of 65000
// bytes with its 2-byte type, or the server's own connection fails; so the
// client takes every line once and in order, and the connection carries on.
TEST_F(TestGameServer, AFloodOfTheDefaultSizeArrivesWholeAndKeepsTheConnection)
{
  spawned_program server(args("wait-login\n"
                              "flood numbered 6\n"
                              "send after the flood\\n\n"));
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  game_client client(port, "grevorn");
  client.start_connection();
  // The wait ends on seven packets or on any close, so that a dropped connection fails fast.
  ASSERT_TRUE(run_world_until([&] { return client.received.size() == 7 || !client.closes.empty(); }))
      << client.received.size();
  EXPECT_TRUE(client.closes.empty()) << client.closes.front();
  ASSERT_EQ(7u, client.received.size());
  EXPECT_EQ("4352:after the flood\n", client.received[6]);

  const std::string unit_tail = "\n;ssound;flood;esound;";
  long next_line = 0;
  for (size_t p = 0; p < 6; ++p) {
    SCOPED_TRACE(p);
    const std::string& packet = client.received[p];
    // 64998 bytes of payload plus the 2-byte type make exactly the frame unit of 65000.
    EXPECT_LE(packet.size() - 5, 64998u);
    const std::string head = "4352:flood " + std::to_string(p) + "\n";
    ASSERT_EQ(head, packet.substr(0, head.size()));
    // next_line carries on across packets, so a line that was repeated or skipped at a packet
    // boundary would break the match.
    for (size_t at = head.size(); at < packet.size(); ++next_line) {
      const std::string unit = "line " + std::to_string(next_line) + unit_tail;
      ASSERT_EQ(unit, packet.substr(at, unit.size())) << "at byte " << at;
      at += unit.size();
    }
  }
  // More than 10000 lines means five-digit numbers were reached.
  EXPECT_GT(next_line, 10000);
  // The server's count of queued lines must equal the count the client read.
  EXPECT_TRUE(run_world_until(
      [&] { return has_line(server, "flood numbered 6 queued " + std::to_string(next_line) + " lines"); }));
}

// "send" and "packet" take text of any length, but a packet must fit the
// frame layer's unit of 65000 bytes with its 2-byte type, or the server's
// own connection fails. A longer one is refused with an error event; what
// counts is the text sent, not the escaped script line; and the connection
// carries on.
TEST_F(TestGameServer, APacketOverTheFrameUnitIsRefusedAndTheConnectionCarriesOn)
{
  struct packet_case {
    std::string command;
    std::string type;
    std::string text;  // as sent
    bool refused;
  };
  std::string escaped_b;
  for (int i = 0; i < 64998; ++i)
    escaped_b += "\\x62";
  // 64998 bytes just fit the unit; the escaped line is four times longer in the script but sends
  // 64998 bytes and is accepted; 64999 and 70000 bytes are refused.
  const std::vector<packet_case> cases = {
      {"send " + std::string(64998, 'a'), "4352", std::string(64998, 'a'), false},
      {"send " + escaped_b, "4352", std::string(64998, 'b'), false},
      {"send " + std::string(64999, 'c'), "4352", std::string(64999, 'c'), true},
      {"packet 0x1101 " + std::string(70000, 'd'), "4353", std::string(70000, 'd'), true},
  };
  std::string script = "wait-login\n";
  for (const packet_case& c : cases)
    script += c.command + "\n";
  spawned_program server(args(script + "send after the refusals\\n\n"));
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  game_client client(port, "grevorn");
  client.start_connection();
  // Waits for the end of the script or a close, then for the last packet.
  ASSERT_TRUE(run_world_until([&] { return has_line(server, "done") || !client.closes.empty(); }));
  ASSERT_TRUE(run_world_until([&] {
    return (!client.received.empty() && client.received.back() == "4352:after the refusals\n") || !client.closes.empty();
  }));
  EXPECT_TRUE(client.closes.empty()) << client.closes.front();

  strings expected;
  for (const packet_case& c : cases) {
    SCOPED_TRACE(c.command.substr(0, 20) + "... (" + std::to_string(c.text.size()) + " bytes)");
    if (!c.refused)
      expected.push_back(c.type + ":" + c.text);
    EXPECT_EQ(c.refused, has_line(server, "error packet " + c.type + " too large " + std::to_string(c.text.size()) +
                                              " bytes"));
  }
  expected.push_back("4352:after the refusals\n");
  std::string got;
  for (const std::string& packet : client.received)
    got += packet.substr(0, 6) + "... (" + std::to_string(packet.size()) + " bytes)\n";
  EXPECT_TRUE(expected == client.received) << got;
}

TEST_F(TestGameServer, AnUnendedLineIsReportedInPiecesOfBoundedSize)
{
  spawned_program server(args("wait-login\n"));
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  game_client client(port, "grevorn");
  client.start_connection();
  ASSERT_TRUE(run_world_until([&] { return client.is_connected(); }));
  client.send_text(std::string(40000, 'a'));
  client.send_text(std::string(40000, 'b'));
  client.send_text("end\n");
  // 40000 'a' plus 25536 'b' is 65536 bytes, the first piece reported without a line end; the
  // other 14464 'b' and "end" follow as the next line.
  std::string first_piece = "line " + std::string(40000, 'a') + std::string(25536, 'b');
  std::string rest = "line " + std::string(14464, 'b') + "end";
  ASSERT_TRUE(run_world_until([&] { return has_line(server, rest); }));
  EXPECT_TRUE(has_line(server, first_piece));
}

TEST_F(TestGameServer, WrongPasswordIsRefused)
{
  spawned_program server(args(""));
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  game_client client(port, "not-grevorn");
  client.start_connection();
  ASSERT_TRUE(run_world_until([&] { return !client.closes.empty(); }));
  // A wrong password gives status 2 and then a 3 with its reason, and the connection closes.
  EXPECT_EQ((strings{"2", "3 Invalid Login"}), client.statuses);
}

TEST_F(TestGameServer, CommandsFromStandardInput)
{
  // With no script, the server takes its commands from standard input.
  spawned_program server({program, "--cert-dir", test_tls_directory()});
  int port = listening_port(server);
  ASSERT_GT(port, 0);
  game_client client(port, "grevorn");
  client.start_connection();
  ASSERT_TRUE(run_world_until([&] { return client.is_connected(); }));
  // The two sends arrive as packets before "close" ends the connection; "quit" then ends the
  // program.
  server.write("send one\\n\nsend two\\n\nclose\n");
  ASSERT_TRUE(run_world_until([&] { return !client.closes.empty(); }));
  EXPECT_EQ((strings{"4352:one\n", "4352:two\n"}), client.received);
  server.write("quit\n");
  EXPECT_EQ(0, server.finish(false));
}

}  // namespace

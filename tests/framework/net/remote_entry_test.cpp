/*
 * Tests remote server entries end to end over TLS on loopback. The fixture opens a listener named
 * "Yorvane" on a system-chosen port and makes an incoming server entry holding a password hash.
 * Each test then adds outgoing client entries and drives the socket world with `run_world_until`
 * until a condition holds. Status reports and close reasons are recorded as text, so the tests
 * compare plain string lists, such as the client's "2" then "4" on a good login. `TearDown`
 * deletes every entry, lets the closes travel, and checks that no socket or entry remains in the
 * global lists.
 */
#include "log_capture.h"
#include "loopback_socket.h"
#include "packet_world_fixture.h"
#include "recording_remote_entry.h"
#include "socket_world_fixture.h"
#include "vorn_password_hash.h"
#include "vorn_remote_connection_listener.h"
#include "vorn_remote_server_entry.h"
#include "vorn_server_socket.h"
#include "vorn_server_socket_remote_connection.h"
#include "vorn_socket_packet_buffer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> strings;

// Stores each received packet's payload as a string and answers every transaction with 0.
struct recording_entry : recording_remote_entry {
  strings texts;

  void process_received_packet(vorn_socket_packet_buffer* packet) override
  {
    texts.push_back(std::string(reinterpret_cast<const char*>(packet->payload()), packet->payload_length()));
  }
  int process_received_transaction(vorn_socket_packet_transaction*) override { return 0; }
};

struct RemoteEntries : ::testing::Test {
  vorn_remote_connection_listener* listener = nullptr;
  recording_entry* server = nullptr;
  std::vector<recording_entry*> clients;
  std::deque<connection_record> silent_records;
  int port = 0;

  void SetUp() override
  {
    ASSERT_TRUE(set_up_test_tls());
    run_world_iteration();  // the server clock must be set before connecting
    listener = new vorn_remote_connection_listener("Yorvane");
    // Port 0 lets the system choose a free port; `bound_port` reads it back for the clients.
    ASSERT_EQ(1, listener->open_listener("127.0.0.1", 0));
    port = listener->bound_port();
    server = new recording_entry;
    server->set_name("tavlin players");
    server->flags = 0;
    server->set_username("_Tavlin");
    // The server keeps only a hash made by `vorn_password_make_hash` from "grevorn", which is the
    // client's default password.
    vorn_fixed_string full;
    vorn_password_make_hash(&full, "pepper", "grevorn");
    server->set_password_full_hash(full.text);
  }

  void TearDown() override
  {
    // Entries go first, so their connections close before the listener stops. The short run then
    // lets those closes reach the other side before the world is emptied and checked for
    // leftovers.
    for (recording_entry* c : clients)
      delete c;
    delete server;
    listener->stop_listening();
    run_world_for(0.05);  // let the closes reach the peers
    empty_world_now();
    EXPECT_EQ(nullptr, vorn_server_socket::world_head());
    EXPECT_EQ(nullptr, remote_server_entries_head());
  }

  // The defaults match the server entry's username and hashed password. Every entry made here is
  // kept in `clients` so that `TearDown` deletes it.
  recording_entry* client(const char* user = "_Tavlin", const char* password = "grevorn")
  {
    recording_entry* c = new recording_entry;
    c->set_name("yorvane");
    c->flags = VORN_ENTRY_OUTGOING;
    c->set_host("127.0.0.1");
    c->port = port;
    c->set_username(user);
    c->set_password(password);
    c->password_mode = 1;
    clients.push_back(c);
    return c;
  }
};

TEST_F(RemoteEntries, LogsInOverTlsAndCarriesGameTextBothWays)
{
  recording_entry* c = client();
  EXPECT_EQ(1, c->start_connection());
  ASSERT_TRUE(run_world_until([&] { return c->is_connected() && server->is_connected(); }));
  // The client reports "2" and then "4" after logging in, while the server side reports only "4".
  EXPECT_EQ((strings{"2", "4"}), c->statuses);
  EXPECT_EQ(strings{"4"}, server->statuses);
  EXPECT_STREQ("(connected)", c->get_status_text());
  EXPECT_STREQ("127.0.0.1", server->get_socket_ip());

  c->send_text("look\n");
  // A 60000-byte text ending in a newline, sent after a short one, checks that a large payload
  // arrives whole and after the earlier text.
  std::string big(60000, 'x');
  big[59999] = '\n';
  server->send_text("You stand in a hall.\n");
  server->send_text(big);
  ASSERT_TRUE(run_world_until([&] { return server->texts.size() == 1 && c->texts.size() == 2; }));
  EXPECT_EQ(strings{"look\n"}, server->texts);
  EXPECT_EQ("You stand in a hall.\n", c->texts[0]);
  EXPECT_EQ(big, c->texts[1]);
  EXPECT_TRUE(c->closes.empty());
}

TEST_F(RemoteEntries, WrongPasswordIsRefusedWithoutALoginFailedStatus)
{
  recording_entry* c = client("_Tavlin", "wrong");
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  // A bad password ends with status 3 "Invalid Login" rather than status 1 "Login Failed", and the
  // entry is left without a socket.
  EXPECT_EQ((strings{"2", "3 Invalid Login"}), c->statuses);
  EXPECT_EQ(nullptr, c->socket);
}

TEST_F(RemoteEntries, UnknownUserIsTurnedAwayByTheServer)
{
  log_capture log;
  recording_entry* c = client("_Nobody");
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  EXPECT_EQ((strings{"2", "3 Invalid Login"}), c->statuses);
  // The server entry reports nothing, because no login reached it; only the server log names the
  // unknown user.
  EXPECT_TRUE(server->statuses.empty());
  EXPECT_TRUE(log.contains("Yorvane connection failed from bogus slave site [127.0.0.1], bad username '_Nobody'."));
}

TEST_F(RemoteEntries, DisabledServerEntryTurnsTheLoginAway)
{
  log_capture log;
  // A disabled server entry rejects the login with the same "Invalid Login" status the client sees
  // for a bad password.
  server->flags = VORN_ENTRY_DISABLED;
  recording_entry* c = client();
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  EXPECT_EQ((strings{"2", "3 Invalid Login"}), c->statuses);
  EXPECT_TRUE(log.contains("Yorvane connection for 'tavlin players' from [127.0.0.1] ignored, server is disabled."));
}

// The client deletes its entry when the connection closes, from inside the
// close notification; nothing may touch the entry afterwards.
struct self_deleting_entry : recording_entry {
  // Points at the test's local flag, set before the delete, so the test learns of the deletion
  // without touching the freed entry.
  bool* gone;
  explicit self_deleting_entry(bool* flag) : gone(flag) {}
  void notify_connection_closed(const char*) override
  {
    *gone = true;
    delete this;
  }
};

TEST_F(RemoteEntries, EntryDeletedByItsCloseNotification)
{
  struct row {
    const char* name;
    int port;  // 0: the test server's port
    const char* password;
  } rows[] = {{"refused connect", -2, "grevorn"}, {"bad port", -1, "grevorn"}, {"wrong password", 0, "bad"}};
  for (const row& r : rows) {
    bool gone = false;
    self_deleting_entry* e = new self_deleting_entry(&gone);
    e->flags = VORN_ENTRY_OUTGOING;
    e->set_host("127.0.0.1");
    // The row's port maps as follows: 0 becomes the fixture's listener port, -2 becomes a closed
    // loopback port (connect refused), and -1 stays -1 (bad port). For example, "refused connect"
    // gets `closed_loopback_port()`.
    e->port = r.port == 0 ? port : r.port == -2 ? closed_loopback_port() : -1;
    e->set_username("_Tavlin");
    e->set_password(r.password);
    e->password_mode = 1;
    e->start_connection();
    // The condition reads only `gone`, never `e`, because `e` may already be deleted when it is
    // checked.
    EXPECT_TRUE(run_world_until([&] { return gone; })) << r.name;
  }
}

TEST_F(RemoteEntries, EntryTimesOutASilentServerWithLoginFailed)
{
  // A TLS server that accepts and then never answers the login. Its
  // records live in the fixture: the accepted socket may see the client's
  // close only in TearDown's passes.
  recording_listener* silent = new recording_listener(&silent_records, 1);
  ASSERT_EQ(1, silent->open_listener("127.0.0.1", 0));
  recording_entry* c = client();
  c->port = silent->bound_port();
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return !c->statuses.empty(); }));
  EXPECT_EQ(strings{"2"}, c->statuses);
  c->tick_counter = 0;  // a real second may have ticked while connecting
  // After the counter is reset, 14 ticks leave the connection open. The 15th tick ends it with
  // status 1 "Login Failed" and the close reason "authentication timeout".
  for (int tick = 0; tick < 14; ++tick)
    remote_server_entries_tick();
  EXPECT_TRUE(c->closes.empty());
  remote_server_entries_tick();
  EXPECT_EQ((strings{"2", "1 Login Failed"}), c->statuses);
  EXPECT_EQ(strings{"authentication timeout"}, c->closes);
  // The silent listener stops, and a short run lets its accepted socket see the close.
  silent->stop_listening();
  run_world_for(0.05);
}

TEST_F(RemoteEntries, MissingCredentialsCloseTheConnection)
{
  recording_entry* c = client("", "");
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  // The status text keeps its capital and period, while the close reason is lower case without a
  // period.
  EXPECT_EQ(strings{"1 No credentials available."}, c->statuses);
  EXPECT_EQ(strings{"no credentials available"}, c->closes);
}

TEST_F(RemoteEntries, RefusedConnectReportsStatusOne)
{
  recording_entry* c = client();
  c->port = closed_loopback_port();
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  ASSERT_EQ(1u, c->statuses.size());
  // The reason text is not fixed by the test; it must follow "1 " in the status and match the
  // close reason exactly.
  EXPECT_EQ("1 ", c->statuses[0].substr(0, 2));
  EXPECT_EQ(c->statuses[0].substr(2), c->closes[0]);
}

TEST_F(RemoteEntries, PeerThatGoesAwayAfterLoginGivesOnlyTheClose)
{
  recording_entry* c = client();
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return c->is_connected() && server->is_connected(); }));
  // Deleting the server entry closes its end. The client gets only a close, "ssl close on read",
  // and no further status.
  delete server;  // its connection closes with it
  server = nullptr;
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  EXPECT_EQ((strings{"2", "4"}), c->statuses);
  EXPECT_EQ(strings{"ssl close on read"}, c->closes);
  // `TearDown` deletes `server`, so a fresh entry takes the place of the deleted one.
  server = new recording_entry;  // for TearDown
  server->flags = 0;
}

// The log line of a connection the server ends: a server that says the TLS
// goodbye (as it does at a logout) closed it; one whose stream is cut under
// the TLS layer made it fail. The close reason stays the read's own.
TEST_F(RemoteEntries, AServersGoodbyeIsLoggedAsAClosedConnectionAndACutStreamAsAFailedOne)
{
  struct row {
    bool goodbye;
    const char* reason;
    const char* line;
  };
  const row rows[] = {
      {true, "ssl close on read", "Connection to remote server 'yorvane' closed: ssl close on read.\n"},
      {false, "ssl close on read syscall",
       "Connection to remote server 'yorvane' failed: ssl close on read syscall.\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.reason);
    log_capture log;
    recording_entry* c = client();
    c->start_connection();
    ASSERT_TRUE(run_world_until([&] { return c->is_connected() && server->is_connected(); }));
    // `close_delayed` ends the connection the normal way, while `shutdown` on the raw descriptor
    // cuts the stream below TLS.
    if (r.goodbye)
      server->socket->close_delayed("logout");
    else
      shutdown(server->socket->descriptor.descriptor, SHUT_RDWR);
    ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
    EXPECT_EQ(strings{r.reason}, c->closes);
    EXPECT_TRUE(log.contains(r.line)) << log.text();
    // The "failed" line appears exactly when the stream was cut, never after a goodbye.
    EXPECT_EQ(r.goodbye, !log.contains("Connection to remote server 'yorvane' failed")) << log.text();
    run_world_for(0.05);  // the server's side of the close
  }
}

TEST_F(RemoteEntries, UnstoredPacketFailsTheConnectionInTheNextWritePass)
{
  recording_entry* c = client();
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return c->is_connected() && server->is_connected(); }));
  vorn_socket_packet_buffer* too_big = vorn_socket_packet_buffer_new(0x1100);
  // A 65100-byte payload is too large to store, while the 60000 bytes sent elsewhere fit. The
  // failure shows as a close only, with no new status.
  std::string payload(65100, 'x');
  too_big->add_data(payload.data(), static_cast<int>(payload.size()));
  c->write_queue_packet(too_big);
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  EXPECT_EQ(strings{"unable to store packet, out of space"}, c->closes);
  EXPECT_EQ((strings{"2", "4"}), c->statuses);
}

TEST_F(RemoteEntries, SecondLoginReplacesTheFirstConnection)
{
  recording_entry* first = client();
  first->start_connection();
  ASSERT_TRUE(run_world_until([&] { return first->is_connected() && server->is_connected(); }));
  vorn_server_socket_remote_connection* first_socket = server->socket;
  recording_entry* second = client();
  second->start_connection();
  // All three must hold: the second client is logged in, the server entry has a new socket, and
  // the first client has been closed.
  ASSERT_TRUE(run_world_until([&] { return second->is_connected() && server->socket != first_socket && !first->closes.empty(); }));
  EXPECT_EQ((strings{"4", "4"}), server->statuses);
  server->send_text("to the newest\n");
  ASSERT_TRUE(run_world_until([&] { return !second->texts.empty(); }));
  // Text sent after the replacement goes only to the newest connection.
  EXPECT_TRUE(first->texts.empty());
}

TEST_F(RemoteEntries, OutgoingEntriesAreNoLoginTargets)
{
  recording_entry* c = client();
  // An entry marked outgoing is not matched for incoming logins, so the login fails and the server
  // entry reports nothing.
  server->flags = VORN_ENTRY_OUTGOING;
  c->start_connection();
  ASSERT_TRUE(run_world_until([&] { return !c->closes.empty(); }));
  EXPECT_EQ((strings{"2", "3 Invalid Login"}), c->statuses);
  EXPECT_TRUE(server->statuses.empty());
}

TEST(RemoteEntry, NewEntryDefaultsAndLookups)
{
  // Only the two required overrides are given, so the base class's defaults are what the test
  // checks.
  struct plain_entry : vorn_remote_server_entry {
    void process_received_packet(vorn_socket_packet_buffer*) override {}
    int process_received_transaction(vorn_socket_packet_transaction*) override { return 0; }
  };
  plain_entry first, second, third;
  EXPECT_STREQ("(no name)", first.name);
  EXPECT_EQ(-1, first.port);
  // Each new entry gets a 32-character id that differs from the ids of the others.
  EXPECT_EQ(32u, std::string(first.id).size());
  EXPECT_STRNE(first.id, second.id);
  EXPECT_EQ(VORN_ENTRY_AUTO_RECONNECT, first.flags);
  second.set_name("beta gamma");
  third.set_name("delta");
  // Number lookups pick the second and third entries made here, "4" finds none of the three, and a
  // word of a name such as "gamma" also finds its entry.
  EXPECT_EQ(&second, find_remote_server_entry("2"));
  EXPECT_EQ(&second, find_remote_server_entry("gamma"));
  EXPECT_EQ(&third, find_remote_server_entry("3"));
  EXPECT_EQ(nullptr, find_remote_server_entry("4"));
  EXPECT_EQ(nullptr, find_remote_server_entry("epsilon"));
  first.set_name("server 2");
  // Once the first entry's name contains the word "2", the lookup of "2" yields that entry instead
  // of the second.
  EXPECT_EQ(&first, find_remote_server_entry("2"));
  EXPECT_EQ(&third, find_remote_server_entry_by_id(third.id));
  EXPECT_STREQ("(unconnected)", first.get_status_text());
  first.flags |= VORN_ENTRY_ERROR;
  EXPECT_STREQ("~H~R(error state)~O", first.get_status_text());
  // With both flags set, the disabled text is shown rather than the error text.
  first.flags |= VORN_ENTRY_DISABLED;
  EXPECT_STREQ("(~H~Rdisabled~O)", first.get_status_text());

  // Without a socket a packet is taken and freed, and nothing is sent.
  first.write_queue_packet(vorn_socket_packet_buffer_new(0x1100));
}

TEST(RemoteEntry, AutoReconnectWithoutAPortIsDisabledAtTheFirstAttempt)
{
  struct plain_entry : vorn_remote_server_entry {
    strings statuses;
    void process_received_packet(vorn_socket_packet_buffer*) override {}
    int process_received_transaction(vorn_socket_packet_transaction*) override { return 0; }
    void connection_status_report(int status, const char* reason) override
    {
      statuses.push_back(std::to_string(status) + " " + (reason ? reason : ""));
    }
  };
  log_capture log;
  plain_entry entry;
  entry.set_name("lost");
  entry.flags = VORN_ENTRY_OUTGOING | VORN_ENTRY_AUTO_RECONNECT;
  // Ticks 1 to 299 leave the entry alone. The 300th tick makes the first connect attempt, which,
  // without a port, disables the entry with an error and reports "1 Initial Connect Failure".
  for (int tick = 1; tick < 300; ++tick)
    remote_server_entries_tick();
  EXPECT_EQ(0, entry.flags & VORN_ENTRY_DISABLED);
  remote_server_entries_tick();
  EXPECT_EQ(VORN_ENTRY_DISABLED | VORN_ENTRY_ERROR, entry.flags & (VORN_ENTRY_DISABLED | VORN_ENTRY_ERROR));
  EXPECT_EQ(strings{"1 Initial Connect Failure"}, entry.statuses);
  EXPECT_TRUE(log.contains("Error in remote server entry 'lost', configuration error.  Unable to connect."));
  // This test has no fixture to empty the world, so it does so itself.
  empty_world_now();
}

}  // namespace

namespace {

// An entry that takes one packet per input pass: after each packet it holds
// input back until the next pass resumes it, as the client does when a
// pass's budget runs out.
struct one_packet_per_pass_entry : recording_entry {
  // Set after each packet and cleared when resumed, so at most one packet is taken between
  // resumes.
  bool holding = false;
  int resumed = 0;
  void process_received_packet(vorn_socket_packet_buffer* packet) override
  {
    recording_entry::process_received_packet(packet);
    holding = true;
  }
  // A nonzero answer tells the socket to stop handing over packets until `resume_held_input` is
  // called.
  int holds_received_input() override { return holding ? 1 : 0; }
  void resume_held_input() override
  {
    ++resumed;
    holding = false;
  }
};

TEST_F(RemoteEntries, AnEntryHoldingInputBackIsFedAsFastAsItTakesAndLosesNothingToAClose)
{
  one_packet_per_pass_entry* c = new one_packet_per_pass_entry;
  c->set_name("yorvane");
  c->flags = VORN_ENTRY_OUTGOING;
  c->set_host("127.0.0.1");
  c->port = port;
  c->set_username("_Tavlin");
  c->set_password("grevorn");
  c->password_mode = 1;
  clients.push_back(c);
  ASSERT_EQ(1, c->start_connection());
  ASSERT_TRUE(run_world_until([&] { return c->is_connected() && server->is_connected(); }));

  // 300 packets of 60000 bytes that compress to well under a kilobyte
  // each: one read of 64 KB holds far more than one pass takes.
  const int count = 300;
  for (int i = 0; i < count; ++i)
    server->send_text("packet " + std::to_string(i) + "\n" + std::string(60000, 'z'));
  server->socket->close_delayed("flood over");

  // The predicate runs once per pass. It tracks the most new texts seen in one pass, the largest
  // input queue of the client's unframer, and the sum of the passes that left input waiting.
  size_t most_queued = 0;
  size_t most_per_pass = 0;
  int passes_left_waiting = 0;
  size_t seen = c->texts.size();
  ASSERT_TRUE(run_world_until(
      [&] {
        most_per_pass = std::max(most_per_pass, c->texts.size() - seen);
        seen = c->texts.size();
        if (c->socket)
          most_queued = std::max(most_queued, size_t(c->socket->manager.unframer.input_queue.get_data_size()));
        passes_left_waiting += vorn_server_socket::input_pass_left_input();
        return !c->closes.empty();
      },
      60));
  // All 300 packets must arrive even though the server closed right after queuing them.
  ASSERT_EQ(size_t(count), c->texts.size()) << "every packet before the close";
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(0u, c->texts[size_t(i)].rfind("packet " + std::to_string(i) + "\n", 0)) << i;
  // Exactly one packet is taken per pass, matching the entry's hold after each packet.
  EXPECT_EQ(1u, most_per_pass);
  // Nothing is read while whole frames wait: the queue holds at most one
  // read (64 KB) and the rest of a frame.
  EXPECT_LE(most_queued, size_t(2 * 65536));
  EXPECT_GT(passes_left_waiting, 0) << "a pacing caller is told to come back at once";
}

}  // namespace

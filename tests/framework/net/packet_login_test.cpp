/*
 * Tests the packet manager's login handshake and packet delivery, mostly through manager_pair,
 * which wires two managers back to back and moves bytes only when pump() runs. Single-manager
 * tests call start_client_auth or start_server_auth and then feed packets built by text_packet
 * straight into handle_incoming_packet. They read the outcome from the recorded callback log.
 * queued_unit, proof and sha_hex rebuild what a client queued and the proofs it expects, so that
 * tests can compare exact bytes. The order the tests rely on is this: the client sends type 2
 * (nonce and user), the server answers with type 3 (nonce, salt or hash field, server proof), the
 * client replies with type 4 (its proof), and after that both sides pass packets through.
 */
#include "log_capture.h"
#include "packet_manager_fixture.h"
#include "vorn_login_proof.h"
#include "vorn_password_hash.h"
#include "vorn_sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lets a whole recorded log or packet list be compared in one EXPECT_EQ.
typedef std::vector<std::string> strings;

// The unit the client's manager has queued, as one packet.
std::string queued_unit(vorn_socket_packet_manager& manager)
{
  // Sized above the 65536-byte unit buffer below, so the framing around a full unit fits too;
  // read_output returns how many bytes it copied.
  unsigned char wire[70000];
  int n = manager.framer.read_output(wire, sizeof wire);
  // A fresh unframer strips the framing the way a receiving manager would, and only the first unit
  // is returned, so callers see exactly what one call such as start_client_auth queued.
  vorn_socket_packet_unframer unframer;
  unframer.input_queue.add_block(wire, n);
  unsigned char unit[65536];
  int size = unframer.get_frame(unit, sizeof unit);
  // The unit keeps its two type bytes in front, which is why ClientNonce... checks unit[0] == 2
  // and unit[1] == 0.
  return std::string(reinterpret_cast<char*>(unit), size);
}

// Builds an expected proof through vorn_login_make_proof from a tag ("vsrv" for the server side),
// a nonce, the user and the password hash; ServerProofThatDiffersInOneCharacterFails relies on it
// matching what the client accepts, so that the flipped character alone causes the failure.
std::string proof(const char* tag, const std::string& nonce, const std::string& user, const std::string& hash)
{
  vorn_fixed_string out;
  vorn_login_make_proof(&out, tag, nonce.c_str(), user.c_str(), hash.c_str());
  return out.text;
}

// 65 bytes hold the 64 hex digits of a SHA-256 digest plus the terminator.
std::string sha_hex(const std::string& text)
{
  char hex[65];
  vorn_sha256_hex(hex, text.c_str());
  return hex;
}

// A manager that never started a login counts as authenticated, so a type 0x1100 packet is
// delivered unchanged; the recorder prints the type in decimal, 4352.
TEST(PacketLogin, NewManagerPassesPacketsStraightThrough)
{
  manager_pair pair;
  EXPECT_TRUE(pair.client->is_authenticated());
  pair.client->send_packet(text_packet(0x1100, "look\n"));
  pair.pump();
  EXPECT_EQ(strings{"4352:look\n"}, pair.server_events.packets);
}

// A 0-byte unit becomes a short packet of type 0, with its log line, between
// the packets around it.
TEST(PacketLogin, ZeroByteUnitsArriveAsShortPackets)
{
  const unsigned char wire[] = {
      1, 0, 0, 0x00,                                   // a frame of length 1
      8, 0, 0, 0x10, 0, 0, 3, 0, 0x00, 0x11, 'x',      // an empty record, then type 0x1100 "x"
  };
  log_capture log;
  manager_pair pair;
  // The bytes go straight into the server's unframer and process_incoming runs without pump, so
  // the server sees only these hand-built units.
  pair.server->unframer.input_queue.add_block(wire, sizeof wire);
  pair.server->process_incoming();
  EXPECT_EQ((strings{"0:", "0:", "4352:x"}), pair.server_events.packets);
  EXPECT_TRUE(log.contains("Error in vorn_socket_packet_buffer raw constructor, data len of 0 is too short.")) << log.text();
}

// Expected unit for "_Tavlin": type bytes 2 and 0, sixteen characters drawn from 0-9 and a-v (32
// symbols), a newline, then the seven-letter name, 2 + 16 + 1 + 7 = 26 bytes in all.
TEST(PacketLogin, ClientNonceIsSixteenBase32CharactersThenTheUserName)
{
  vorn_socket_packet_manager client;
  client.start_client_auth("_Tavlin", "grevorn", 0);
  std::string unit = queued_unit(client);
  ASSERT_EQ(2u + 16 + 1 + 7, unit.size());
  EXPECT_EQ(2, unit[0]);
  EXPECT_EQ(0, unit[1]);
  for (int i = 2; i < 18; ++i)
    EXPECT_TRUE((unit[i] >= '0' && unit[i] <= '9') || (unit[i] >= 'a' && unit[i] <= 'v')) << unit;
  EXPECT_EQ('\n', unit[18]);
  EXPECT_EQ("_Tavlin", unit.substr(19));
  // Starting a login turns authentication off until the handshake ends.
  EXPECT_FALSE(client.is_authenticated());
}

// Mode 0 with the server's default password "grevorn" from manager_events: both sides must report
// success, hold no secrets afterwards, and then carry data both ways.
TEST(PacketLogin, PlainPasswordLoginCompletesAndWipesTheSecrets)
{
  manager_pair pair;
  pair.login("_Tavlin", "grevorn", 0);
  EXPECT_EQ((strings{"user: _Tavlin", "server ok: _Tavlin"}), pair.server_events.log);
  EXPECT_EQ(strings{"client ok: _Tavlin"}, pair.client_events.log);
  // The same checks run on the client and the server.
  for (vorn_socket_packet_manager* m : {pair.client.get(), pair.server.get()}) {
    EXPECT_TRUE(m->is_authenticated());
    EXPECT_STREQ("", m->password);
    EXPECT_STREQ("", m->client_nonce);
    EXPECT_STREQ("", m->server_nonce);
    EXPECT_STREQ("", m->username);
  }
  pair.client->send_packet(text_packet(0x1100, "hello"));
  pair.server->send_packet(text_packet(0x1100, "welcome"));
  pair.pump();
  EXPECT_EQ(strings{"4352:hello"}, pair.server_events.packets);
  EXPECT_EQ(strings{"4352:welcome"}, pair.client_events.packets);
}

// Mode 1: the server answers from a stored full hash made with salt "s4lt", while the client still
// logs in with the plain password and must reach a matching proof from what the server sends.
TEST(PacketLogin, HashedLoginFromAStoredFullHash)
{
  manager_pair pair;
  vorn_fixed_string full;
  vorn_password_make_hash(&full, "s4lt", "grevorn");
  pair.server_events.server_full_hash = full.text;
  pair.login("_Tavlin", "grevorn", 1);
  EXPECT_EQ(strings{"client ok: _Tavlin"}, pair.client_events.log);
  EXPECT_EQ((strings{"user: _Tavlin", "server ok: _Tavlin"}), pair.server_events.log);
}

// Each row runs in a fresh pair; the mode 1 row swaps in a stored hash of the right password, so
// the client's wrong password fails in both modes.
TEST(PacketLogin, WrongPasswordIsRefusedByTheClient)
{
  struct row {
    int mode;
    const char* client_password;
  } rows[] = {{0, "wrong"}, {1, "wrong"}};
  for (const row& r : rows) {
    manager_pair pair;
    if (r.mode == 1) {
      vorn_fixed_string full;
      vorn_password_make_hash(&full, "salt", "grevorn");
      pair.server_events.server_full_hash = full.text;
    }
    pair.login("_Tavlin", r.client_password, r.mode);
    EXPECT_EQ(strings{"client fail: Invalid Login"}, pair.client_events.log) << r.mode;
    // The client sent no proof, so the server is still waiting for it.
    EXPECT_EQ(strings{"user: _Tavlin"}, pair.server_events.log) << r.mode;
    EXPECT_FALSE(pair.client->is_authenticated());
    // login_failed tells a refused login apart from one still in progress, since is_authenticated
    // is false in both.
    EXPECT_TRUE(pair.client->login_failed());
  }
}

// A lone client with no peer; the first queued_unit drains its type 2 unit, so has_output at the
// end shows whether a type 4 reply was queued.
TEST(PacketLogin, ServerProofThatDiffersInOneCharacterFails)
{
  vorn_socket_packet_manager client;
  manager_events events;
  wire_manager(client, events);
  client.start_client_auth("_Tavlin", "grevorn", 0);
  queued_unit(client);
  std::string nonce = client.client_nonce;
  // The plain-password hash is sha_hex of the salt followed by the password, here salt "salt" as
  // carried in the type 3 payload below.
  std::string hash = sha_hex("saltgrevorn");
  std::string good = proof("vsrv", nonce, "_Tavlin", hash);
  std::string bad = good;
  // Character 10 becomes 'b' if it was 'a', otherwise 'a', so the proof always differs in exactly
  // one place.
  bad[10] = bad[10] == 'a' ? 'b' : 'a';
  // The type 3 payload is the server nonce, a newline, the salt, a newline and the proof.
  vorn_socket_packet_buffer* answer = text_packet(3, "0123456789abcdef\nsalt\n" + bad);
  client.handle_incoming_packet(answer);
  vorn_socket_packet_buffer_free(answer);
  EXPECT_EQ(strings{"client fail: Invalid Login"}, events.log);
  EXPECT_FALSE(client.framer.has_output());  // no type 4
}

// Spells the proofs out by hand: the server proof is sha_hex of "vsrv", the client nonce,
// ":_Tavlin:" and the hash, and the client's type 4 unit must be bytes 4 and 0 followed by sha_hex
// of "vclnt", the server nonce, ":_Tavlin:" and the hash.
TEST(PacketLogin, ServerProofIsTheDocumentedHash)
{
  vorn_socket_packet_manager client;
  manager_events events;
  wire_manager(client, events);
  client.start_client_auth("_Tavlin", "grevorn", 0);
  queued_unit(client);
  std::string hash = sha_hex("saltgrevorn");
  std::string server_nonce = "0123456789abcdef";
  std::string server_proof =
      sha_hex(std::string("vsrv") + client.client_nonce + ":_Tavlin:" + hash);
  vorn_socket_packet_buffer* answer = text_packet(3, server_nonce + "\nsalt\n" + server_proof);
  client.handle_incoming_packet(answer);
  vorn_socket_packet_buffer_free(answer);
  EXPECT_EQ(strings{"client ok: _Tavlin"}, events.log);
  std::string unit = queued_unit(client);
  EXPECT_EQ(std::string("\x04\x00", 2) + sha_hex("vclnt" + server_nonce + ":_Tavlin:" + hash), unit);
}

// Each header goes to a fresh client in mode 1, and each must fail with the hash-field reason and
// its log line rather than get as far as the proof check.
TEST(PacketLogin, HashedModeAcceptsOnlyTheSystemsHeader)
{
  const char* headers[] = {"garbage", "00:1f:salt", "01:20:salt", "00:20"};
  for (const char* header : headers) {
    log_capture log;
    vorn_socket_packet_manager client;
    manager_events events;
    wire_manager(client, events);
    client.start_client_auth("_Tavlin", "grevorn", 1);
    vorn_socket_packet_buffer* answer = text_packet(3, std::string("0123456789abcdef\n") + header + "\nproof");
    client.handle_incoming_packet(answer);
    vorn_socket_packet_buffer_free(answer);
    EXPECT_EQ(strings{"client fail: Bad Password Hash"}, events.log) << header;
    EXPECT_TRUE(log.contains("Error in vorn_socket_packet_manager::handle_incoming_auth_response(), bad password "
                             "hash field."));
  }
}

// Rows: a client waiting for type 3 that receives type 4 or a data packet, and a server waiting
// for type 2 that receives type 3; each must report "bad auth packet" on the side that got it.
TEST(PacketLogin, UnexpectedPacketsFailTheLogin)
{
  struct row {
    bool client_side;
    int type;
    const char* reason;
  } rows[] = {
      {true, 4, "client fail: bad auth packet"},
      {true, 0x1100, "client fail: bad auth packet"},
      {false, 3, "server fail: bad auth packet"},
  };
  for (const row& r : rows) {
    manager_pair pair;
    if (r.client_side)
      pair.client->start_client_auth("_Tavlin", "grevorn", 0);
    else
      pair.server->start_server_auth();
    // target and events come from the same row flag, so the failure is read from the manager that
    // received the packet.
    vorn_socket_packet_manager& target = r.client_side ? *pair.client : *pair.server;
    vorn_socket_packet_buffer* p = text_packet(r.type, "x");
    target.handle_incoming_packet(p);
    vorn_socket_packet_buffer_free(p);
    manager_events& events = r.client_side ? pair.client_events : pair.server_events;
    EXPECT_EQ(strings{r.reason}, events.log) << r.type;
  }
}

// The hello makes the username callback answer (the "user:" line); a type 4 of 64 'a' characters
// then cannot match, and the server reports the hash failure.
TEST(PacketLogin, WrongClientProofFailsTheServer)
{
  manager_pair pair;
  pair.server->start_server_auth();
  vorn_socket_packet_buffer* hello = text_packet(2, "0123456789abcdef\n_Tavlin");
  pair.server->handle_incoming_packet(hello);
  vorn_socket_packet_buffer_free(hello);
  vorn_socket_packet_buffer* forged = text_packet(4, std::string(64, 'a'));
  pair.server->handle_incoming_packet(forged);
  vorn_socket_packet_buffer_free(forged);
  EXPECT_EQ((strings{"user: _Tavlin", "server fail: 3way hash fail"}), pair.server_events.log);
}

// With incoming_username_callback cleared, the server has nothing to produce its nonce answer and
// fails the login on the hello.
TEST(PacketLogin, ServerWithoutUsernameHandlerRefuses)
{
  vorn_socket_packet_manager server;
  manager_events events;
  wire_manager(server, events);
  server.incoming_username_callback = nullptr;
  server.start_server_auth();
  vorn_socket_packet_buffer* hello = text_packet(2, "0123456789abcdef\n_Tavlin");
  server.handle_incoming_packet(hello);
  vorn_socket_packet_buffer_free(hello);
  EXPECT_EQ(strings{"server fail: no nonce callback"}, events.log);
}

// A stored hash with no colons cannot be split, so the server fails after logging the user, and
// its answer is never sent.
TEST(PacketLogin, MalformedStoredHashFailsTheServerAnswer)
{
  manager_pair pair;
  pair.server_events.server_full_hash = "nocolons";
  pair.login("_Tavlin", "grevorn", 1);
  EXPECT_EQ((strings{"user: _Tavlin", "server fail: password salt in wrong format"}), pair.server_events.log);
}

// Ticks 1 to 14 are quiet, the 15th reports the timeout, and 20 more ticks add no second report.
TEST(PacketLogin, SilentPeerTimesOutOnTheFifteenthTick)
{
  vorn_socket_packet_manager client;
  manager_events events;
  wire_manager(client, events);
  client.start_client_auth("_Tavlin", "grevorn", 0);
  for (int tick = 1; tick < 15; ++tick)
    client.second_tick();
  EXPECT_TRUE(events.log.empty());
  client.second_tick();
  EXPECT_EQ(strings{"client fail: authentication timeout"}, events.log);
  for (int tick = 0; tick < 20; ++tick)
    client.second_tick();
  EXPECT_EQ(1u, events.log.size());
}

// The server waits for type 2 but the client never started a login, so its first data packet fails
// the server; none of the three packets, the last one included, may reach the packet or
// transaction callbacks.
TEST(PacketLogin, NothingIsDeliveredAfterAFailedLogin)
{
  manager_pair pair;
  pair.server->start_server_auth();
  // A bad first packet and a text packet arrive in the same read.
  pair.client->send_packet(text_packet(0x1100, "sneaky"));
  pair.client->send_packet(text_packet(0x1100, "more"));
  pair.client->send_packet(text_packet(16, std::string("\x01\x00\x05\x00", 4)));
  pair.pump();
  EXPECT_EQ(strings{"server fail: bad auth packet"}, pair.server_events.log);
  EXPECT_TRUE(pair.server_events.packets.empty());
  EXPECT_TRUE(pair.server_events.requests.empty());
  EXPECT_FALSE(pair.server->is_authenticated());
}

// The callback deletes the manager on the first packet; process_incoming must stop walking its
// input after that, so calls stays 1 although two packets arrived.
TEST(PacketLogin, CallbackThatDestroysTheManagerStopsTheWalk)
{
  struct owner {
    vorn_socket_packet_manager* manager;
    int calls = 0;
  } o;
  o.manager = new vorn_socket_packet_manager;
  o.manager->callback_context = &o;
  o.manager->packet_callback = [](void* context, vorn_socket_packet_buffer*) {
    owner* self = static_cast<owner*>(context);
    ++self->calls;
    delete self->manager;
    self->manager = nullptr;
  };
  // The sender has no callbacks wired; it only frames the two packets whose bytes are copied into
  // the doomed manager.
  vorn_socket_packet_manager sender;
  sender.send_packet(text_packet(0x1100, "one"));
  sender.send_packet(text_packet(0x1100, "two"));
  unsigned char wire[100];
  int n = sender.framer.read_output(wire, sizeof wire);
  o.manager->unframer.input_queue.add_block(wire, n);
  o.manager->process_incoming();  // must not touch the deleted manager
  EXPECT_EQ(1, o.calls);
}

}  // namespace

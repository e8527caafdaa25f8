/*
 * Tests the framework's TLS sockets end to end on loopback. A suite-wide context holds a server
 * identity from a throwaway authority and trusts that authority. Each case makes a listener and
 * client pair and drives the world's read, write and input passes until the pair settles or fails.
 * Cases cover checks by host name, by address, by pinned certificate and against an impostor, and
 * loading of the trust file in forked children. They also cover handshake deadlines, moved by
 * setting the server clock by hand, how closes and errors are reported, read-pass bounds, and the
 * context's versions, ciphers and DH groups. A case that rebuilds the context calls set_up_context
 * afterwards, so later cases see the shared one again.
 */
#include "bounded_forked_call.h"
#include "log_capture.h"
#include "loopback_socket.h"
#include "quoted_server_text.h"
#include "socket_world_fixture.h"
#include "temp_dir.h"
#include "test_tls_identity.h"
#include "wait_until.h"
#include "vorn_server_clock.h"
#include "vorn_ssl_context.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <linux/sockios.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One process-wide TLS context serves both ends: it carries the server
// identity issued by a throwaway authority and trusts that authority for
// outgoing connections. A second authority's identity plays the impostor.
class tls_connection : public socket_world_test {
protected:
  static void SetUpTestSuite()
  {
    // Built once for the whole suite and freed in TearDownTestSuite. The ASSERT below only returns
    // early from this static function.
    trust = new test_tls_trust;
    ASSERT_FALSE(trust->ca_file.empty());
    set_up_context();
  }

  static void TearDownTestSuite()
  {
    // The set-up is forgotten first, while the identity strings it was given still exist.
    vorn_ssl_forget_setup();
    delete trust;
  }

  static void set_up_context()
  {
    // Forgetting first drops any settings a previous case left behind. The identity, key and trust
    // file are then given again in full before the context is built.
    vorn_ssl_forget_setup();
    vorn_ssl_set_static_certificate(trust->trusted.certificate_pem.c_str());
    vorn_ssl_set_static_private_key(trust->trusted.private_key_pem.c_str());
    vorn_ssl_set_peer_trust_file(trust->ca_file.c_str());
    // Builds the context from the settings just given. This returns 1 on success; a set-up with a
    // missing key file returns 0.
    ASSERT_EQ(init_ssl(), 1);
  }

  // A TLS listener on loopback and a TLS client started towards it.
  void start_pair(const char* host_name)
  {
    // Port 0 lets the kernel pick a free port, which bound_port() reads back. Accepted connections
    // append their records to accepted_records.
    listener = new recording_listener(&accepted_records, 1);
    ASSERT_EQ(listener->open_listener("127.0.0.1", 0), 1);
    // This copies the fixture's std::function, so a case must set prepare_server before calling
    // start_pair, as the impostor case does.
    listener->prepare = prepare_server;
    client_record = new_record();
    client = new recording_connection(client_record, 0, 1);
    ASSERT_NE(client->tls, nullptr);
    // With a name, that name is sent as SNI and checked against the certificate. With null, the
    // address connected to is checked instead.
    if (host_name)
      client->set_peer_host_name(host_name);
    ASSERT_EQ(client->start_connection("127.0.0.1", listener->bound_port()), 1);
  }

  // True once the client has any outcome: a success, a start failure or a transport failure. Waits
  // therefore end on a refusal too, instead of running out.
  bool client_settled()
  {
    return client_record->successes > 0 || !client_record->start_failures.empty() ||
           !client_record->transport_failures.empty();
  }

  // One set of identities and trust file for the whole suite, shared by the static set-up and
  // every case.
  static test_tls_trust* trust;

  // A deque keeps earlier records at fixed addresses when new ones are appended; the listener is
  // given a pointer to it.
  std::deque<connection_record> accepted_records;
  std::function<void(recording_connection*)> prepare_server;
  recording_listener* listener = nullptr;
  recording_connection* client = nullptr;
  connection_record* client_record = nullptr;
};

test_tls_trust* tls_connection::trust = nullptr;

TEST_F(tls_connection, connect_and_accept_with_a_verified_server_carry_data_both_ways)
{
  start_pair("localhost");
  // When the start fails, the assertion below prints the first start-failure text.
  ASSERT_TRUE(iterate_until([&] { return client_settled(); }));
  ASSERT_EQ(client_record->successes, 1) << (client_record->start_failures.empty() ? "" : client_record->start_failures[0]);
  ASSERT_TRUE(iterate_until([&] { return !accepted_records.empty() && accepted_records[0].accepted == 1; }));
  recording_connection* server = listener->connections.front();
  EXPECT_GE(SSL_version(client->tls), TLS1_2_VERSION);
  // The server's SSL object shows the name the client sent. "(none)" stands in when no name
  // arrived, so the comparison reports clearly instead of passing null.
  const char* sent_name = SSL_get_servername(server->tls, TLSEXT_NAMETYPE_host_name);
  EXPECT_STREQ(sent_name ? sent_name : "(none)", "localhost") << "the host name goes out as SNI";

  client->queue_frame("password typed by the player");
  server->queue_frame("welcome");
  ASSERT_TRUE(iterate_until([&] {
    return accepted_records[0].received == "password typed by the player" && client_record->received == "welcome";
  }));

  // A delayed close sends the TLS goodbye: the peer sees a controlled close.
  client->close_delayed("quit");
  // The controlled close is reported as "ssl close on read". A TCP stream cut without the goodbye
  // reads as "ssl close on read syscall" instead, as a later case shows.
  ASSERT_TRUE(iterate_until([&] { return !accepted_records[0].transport_failures.empty(); }));
  EXPECT_EQ(accepted_records[0].transport_failures[0], "ssl close on read");
}

TEST_F(tls_connection, without_a_host_name_the_address_connected_to_is_verified)
{
  start_pair(nullptr);
  ASSERT_TRUE(iterate_until([&] { return client_settled(); }));
  EXPECT_EQ(client_record->successes, 1);
}

TEST_F(tls_connection, a_wrong_host_name_is_refused_with_a_clear_reason)
{
  log_capture log;
  // The certificate does not cover this name, so verification fails even though the authority is
  // trusted.
  start_pair("game.example.org");
  ASSERT_TRUE(iterate_until([&] { return client_settled(); }));
  EXPECT_EQ(client_record->successes, 0);
  ASSERT_EQ(client_record->start_failures.size(), 1u);
  EXPECT_EQ(client_record->start_failures[0], "ssl certificate verification failed: hostname mismatch");
  // The log line carries the chosen port after the colon, so only the part up to it and the
  // closing part are matched.
  EXPECT_TRUE(log.contains("server 'game.example.org' [127.0.0.1:"));
  EXPECT_TRUE(log.contains("refused: ssl certificate verification failed: hostname mismatch."));
}

TEST_F(tls_connection, an_untrusted_certificate_is_refused_with_a_clear_reason)
{
  // The server presents the second authority's identity, which the client does not trust. The
  // failure text is expected to mention the issuer.
  prepare_server = [](recording_connection* socket) { use_test_tls_identity(socket->tls, trust->impostor); };
  start_pair("localhost");
  ASSERT_TRUE(iterate_until([&] { return client_settled(); }));
  EXPECT_EQ(client_record->successes, 0);
  ASSERT_EQ(client_record->start_failures.size(), 1u);
  // rfind starting at position 0 returns 0 only when the text begins with the prefix, so this is a
  // starts-with check.
  EXPECT_EQ(client_record->start_failures[0].rfind("ssl certificate verification failed: ", 0), 0u)
      << client_record->start_failures[0];
  EXPECT_NE(client_record->start_failures[0].find("issuer"), std::string::npos) << client_record->start_failures[0];
}

TEST_F(tls_connection, a_pinned_server_certificate_is_trusted_on_its_own)
{
  // Trust only the server's own certificate, not the authority behind it.
  temp_dir dir;
  // The pinned file holds only the server's certificate and not the authority's. The context is
  // rebuilt here with it as the trust file.
  ASSERT_TRUE(write_file(dir.file("pinned.pem"), trust->trusted.certificate_pem));
  vorn_ssl_forget_setup();
  vorn_ssl_set_static_certificate(trust->trusted.certificate_pem.c_str());
  vorn_ssl_set_static_private_key(trust->trusted.private_key_pem.c_str());
  vorn_ssl_set_peer_trust_file(dir.file("pinned.pem").c_str());
  ASSERT_EQ(init_ssl(), 1);
  start_pair("localhost");
  ASSERT_TRUE(iterate_until([&] { return client_settled(); }));
  EXPECT_EQ(client_record->successes, 1)
      << (client_record->start_failures.empty() ? "" : client_record->start_failures[0]);
  // The pair made under the pinned context is removed, and the suite's usual context is restored
  // for later cases.
  empty_world();
  set_up_context();
}

// The file of extra trusted certificates is read only when it is a regular
// file: a FIFO named there (with or without a writer that never writes) is
// refused at once, as is a file without a certificate; the set-up goes on
// and reports the file as not loaded. Each runs in a child the alarm ends
// when it waits: 0 loaded, 1 not loaded, 2 the set-up failed.
TEST_F(tls_connection, the_trusted_certificates_file_is_read_only_when_it_is_a_regular_file)
{
  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("ca.pem"), read_file(trust->ca_file)));
  ASSERT_TRUE(write_file(dir.file("junk.pem"), "no certificate here\n"));
  // Neither FIFO ever carries data. Opening fifo.pem for reading would wait for a writer that
  // never comes.
  ASSERT_EQ(0, mkfifo(dir.file("fifo.pem").c_str(), 0600));
  ASSERT_EQ(0, mkfifo(dir.file("held.pem").c_str(), 0600));
  // On Linux an O_RDWR open of a FIFO does not block. It also keeps a writer present, so a
  // reader's open succeeds and its read then waits for data that never arrives.
  const int writer = open(dir.file("held.pem").c_str(), O_RDWR);  // never writes
  ASSERT_GE(writer, 0);
  struct {
    const char* name;
    int outcome;
  } cases[] = {{"ca.pem", 0}, {"junk.pem", 1}, {"fifo.pem", 1}, {"held.pem", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs in a forked child, so its init_ssl changes never touch the suite's context. A
    // result of -1 means the alarm ended a child that blocked on the file.
    EXPECT_EQ(c.outcome, exit_code_of_bounded_forked_call([&] {
                vorn_ssl_forget_setup();
                vorn_ssl_set_peer_trust_file(dir.file(c.name).c_str());
                if (init_ssl() != 1)
                  return 2;
                // Codes: 0 means the set-up succeeded and loaded the file, 1 means it succeeded
                // without loading it, and 2 means init_ssl failed.
                return vorn_ssl_peer_trust_file_loaded() ? 0 : 1;
              })) << "-1: the set-up waited on the file";
  }
  // The writer stays open until every child has run, so held.pem has a writer throughout.
  close(writer);
}

// The file's name is the settings file's: the refusal quotes it. Run in a
// child, whose context is its own; it logs to the test's log.
TEST_F(tls_connection, a_trusted_certificates_file_that_cannot_be_loaded_is_named_quoted)
{
  temp_dir dir;
  // The name holds control characters and a newline. The file is never created, so loading fails
  // and the log must show the name only in its quoted form.
  const std::string path = dir.file("ca\x1b[2J\nforged line\\.pem");  // never made
  log_capture log;
  // Exit code 1 means init_ssl still succeeds and only reports the file as not loaded.
  EXPECT_EQ(1, exit_code_of_bounded_forked_call([&] {
              vorn_ssl_forget_setup();
              vorn_ssl_set_peer_trust_file(path.c_str());
              if (init_ssl() != 1)
                return 2;
              return vorn_ssl_peer_trust_file_loaded() ? 0 : 1;
            }));
  const std::string said = log.text();
  EXPECT_NE(said.find("Error in init_ssl(), unable to load trusted certificates from file '" + log_quoted(path) +
                      "'.\n"),
            std::string::npos)
      << said;
  // No raw escape byte and no newline from the name may reach the log.
  EXPECT_EQ(said.find("\x1b"), std::string::npos);
  EXPECT_EQ(said.find("\nforged line"), std::string::npos);
}

TEST_F(tls_connection, a_stalled_handshake_hits_the_connect_deadline)
{
  // A listener outside the world: the TCP connect completes into its
  // backlog, but nobody ever answers the TLS hello.
  int port = 0;
  // A raw socket that never joins the world, so nothing performs the server side of the handshake.
  int silent = loopback_listener(3, &port);
  ASSERT_GE(silent, 0);

  client_record = new_record();
  client = new recording_connection(client_record, 0, 1);
  ASSERT_EQ(client->start_connection("127.0.0.1", port), 1);
  // The deadline is checked against this reading of the server clock. Later passes set the clock
  // by hand, so real time plays no part.
  int64_t start = vorn_server_clock_seconds;
  ASSERT_TRUE(iterate_until([&] { return client->state == VORN_STATE_SSL_CONNECTING; }));
  iterate();
  // At start + 9 the connection is still in the handshake with no failure. At start + 10 it fails,
  // so the deadline falls between 9 and 10 seconds after start.
  vorn_server_clock_seconds = start + 9;
  iterate();
  EXPECT_TRUE(client_record->start_failures.empty());
  EXPECT_EQ(client->state, VORN_STATE_SSL_CONNECTING);
  vorn_server_clock_seconds = start + 10;
  iterate();
  EXPECT_EQ(client_record->start_failures, std::vector<std::string>{"connection start timed out"});
  close(silent);
}

TEST_F(tls_connection, a_client_that_never_starts_the_handshake_is_dropped_at_the_deadline)
{
  listener = new recording_listener(&accepted_records, 1);
  ASSERT_EQ(listener->open_listener("127.0.0.1", 0), 1);
  // A plain TCP client outside the world: it connects and never speaks.
  int silent = connect_to_loopback(listener->bound_port());
  ASSERT_GE(silent, 0);

  // Same deadline as the client case, on the accepting side: still accepting at start + 9, failed
  // at start + 10.
  int64_t start = vorn_server_clock_seconds;
  ASSERT_TRUE(iterate_until([&] { return !listener->connections.empty(); }));
  recording_connection* server = listener->connections.front();
  EXPECT_EQ(server->state, VORN_STATE_SSL_ACCEPTING);
  vorn_server_clock_seconds = start + 9;
  iterate();
  EXPECT_TRUE(accepted_records[0].transport_failures.empty());
  EXPECT_EQ(server->state, VORN_STATE_SSL_ACCEPTING);
  vorn_server_clock_seconds = start + 10;
  iterate();
  EXPECT_EQ(accepted_records[0].transport_failures, std::vector<std::string>{"ssl accept, timed out"});
  // The failure is recorded in one pass, and the socket is destroyed in the following one.
  iterate();
  EXPECT_TRUE(accepted_records[0].destroyed) << "the socket leaves the world in the next read pass";
  // The connection was never reported as accepted, because the handshake never finished.
  EXPECT_EQ(accepted_records[0].accepted, 0);
  close(silent);
}

TEST_F(tls_connection, a_peer_that_drops_without_the_tls_goodbye_reads_as_a_syscall_close)
{
  start_pair("localhost");
  ASSERT_TRUE(iterate_until([&] { return client_record->successes == 1 && !accepted_records.empty() &&
                                         accepted_records[0].accepted == 1; }));
  recording_connection* server = listener->connections.front();
  // Cut the TCP stream under the TLS layer.
  shutdown(server->descriptor.descriptor, SHUT_RDWR);
  ASSERT_TRUE(iterate_until([&] { return !client_record->transport_failures.empty(); }));
  EXPECT_EQ(client_record->transport_failures[0], "ssl close on read syscall");
}

TEST_F(tls_connection, bytes_held_decrypted_by_the_tls_layer_are_read_without_socket_readiness)
{
  start_pair("localhost");
  ASSERT_TRUE(iterate_until([&] { return client_record->successes == 1 && !accepted_records.empty() &&
                                         accepted_records[0].accepted == 1; }));
  recording_connection* server = listener->connections.front();
  // The client takes at most one chunk per read, so one 16 KB record is
  // read over several passes; after the first, only the TLS layer holds the
  // rest and the descriptor is not readable.
  client->incoming.chunk_limit = 1;
  std::string record(15996, 'r');
  server->queue_frame(record);
  ASSERT_TRUE(iterate_until([&] { return client_record->received.size() == record.size(); }));
  EXPECT_TRUE(client_record->received == record);
}

// Writes every queued frame of `server`, each as its own TLS record, and
// waits until the peer's kernel has all of them (nothing left unacknowledged
// in the server's send queue).
void write_all_frames(recording_connection* server)
{
  // The loop is capped at 100000 write passes. It also keeps going while a frame is held in
  // requeued_frame, not just while frames are queued.
  for (int i = 0; i < 100000 && (server->frames_waiting() > 0 || server->requeued_frame); ++i)
    vorn_server_socket::write_sockets();
  ASSERT_EQ(server->frames_waiting(), 0u);
  ASSERT_EQ(server->requeued_frame, nullptr);
  const int fd = server->descriptor.descriptor;
  // The peer's kernel acknowledges data asynchronously, so SIOCOUTQ is polled until zero. After
  // that, a single read pass on the client sees every record.
  ASSERT_TRUE(wait_until([fd] {
    int unsent = -1;
    return ioctl(fd, SIOCOUTQ, &unsent) == 0 && unsent == 0;
  }));
}

// Case one: 300 × 20 = 6000 bytes, all taken in the first pass, and no bound is filled. Case two:
// 6 × 15996 = 95976 bytes, so the first pass stops at the 65536 bound and reports it filled.
TEST_F(tls_connection, one_read_pass_takes_every_record_that_has_arrived_up_to_its_bound)
{
  struct read_case {
    const char* name;
    int records;
    int record_size;
    size_t first_pass;  // bytes the first read pass takes
    int filled;         // whether that pass reports a filled bound
  };
  const read_case cases[] = {
      {"many one-line records", 300, 20, 300 * 20, 0},
      {"full records beyond the 64 KB bound", 6, 15996, 65536, 1},
  };
  for (const read_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds a fresh pair. back() picks this case's connection, since records from the
    // earlier case may still be in the deque.
    start_pair("localhost");
    ASSERT_TRUE(iterate_until([&] { return client_record->successes == 1 && !accepted_records.empty() &&
                                           accepted_records.back().accepted == 1; }));
    recording_connection* server = listener->connections.back();
    // Room in the kernel for everything at once: the client reads nothing
    // until all records are written.
    const int room = 1 << 20;
    // One MiB of buffer on both ends lets every record sit in the kernel before the client reads
    // anything.
    setsockopt(client->descriptor.descriptor, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
    setsockopt(server->descriptor.descriptor, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    std::string sent;
    for (int i = 0; i < c.records; ++i) {
      // Records cycle through the letters a to z, so any reordering or loss shows in the final
      // comparison.
      std::string record(static_cast<size_t>(c.record_size), static_cast<char>('a' + i % 26));
      server->queue_frame(record);
      sent += record;
    }
    write_all_frames(server);
    // Exactly one read pass, whose take and bound flag are checked next.
    vorn_server_socket::read_sockets();
    EXPECT_EQ(client_record->received.size(), c.first_pass);
    EXPECT_EQ(vorn_server_socket::read_pass_filled_a_bound(), c.filled);
    ASSERT_TRUE(iterate_until([&] { return client_record->received.size() >= sent.size(); }));
    EXPECT_TRUE(client_record->received == sent) << "whole and in order";
    empty_world();
  }
}

TEST_F(tls_connection, a_close_right_behind_data_comes_after_the_data_is_handed_on)
{
  start_pair("localhost");
  ASSERT_TRUE(iterate_until([&] { return client_record->successes == 1 && !accepted_records.empty() &&
                                         accepted_records[0].accepted == 1; }));
  recording_connection* server = listener->connections.front();
  std::string sent;
  for (int i = 0; i < 3; ++i) {
    server->queue_frame(std::string(5000, static_cast<char>('x' + i)));
    sent += std::string(5000, static_cast<char>('x' + i));
  }
  // After the frames the delayed close sends the TLS goodbye.
  server->close_delayed("done");
  write_all_frames(server);
  // Up to 10 more write passes, to let the delayed close send its TLS goodbye after the frames.
  for (int i = 0; i < 10 && server->delayed_close_pending(); ++i)
    vorn_server_socket::write_sockets();
  // This read pass takes both the data and the goodbye. The close is reported only by the input
  // pass that follows.
  vorn_server_socket::read_sockets();
  EXPECT_TRUE(client_record->received == sent);
  EXPECT_TRUE(client_record->transport_failures.empty()) << "the close waits for the input pass";
  EXPECT_EQ(client->state, VORN_STATE_CONNECTED);
  // Only now is the close reported, after all 15000 bytes were handed on.
  vorn_server_socket::process_sockets_input();
  EXPECT_EQ(client_record->transport_failures, std::vector<std::string>{"ssl close on read"});
}

TEST_F(tls_connection, a_fatal_tls_write_error_fails_the_connection)
{
  start_pair("localhost");
  ASSERT_TRUE(iterate_until([&] { return client_record->successes == 1 && !accepted_records.empty() &&
                                         accepted_records[0].accepted == 1; }));
  recording_connection* server = listener->connections.front();
  // The peer vanishes with a reset.
  linger hard{1, 0};
  ASSERT_EQ(setsockopt(server->descriptor.descriptor, SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  server->descriptor.close();
  // Only write passes run, so the failure can come from writing alone.
  for (int i = 0; i < 200 && client_record->transport_failures.empty(); ++i) {
    if (client->frames_waiting() == 0)
      client->queue_frame(std::string(1000, 'w'));
    vorn_server_socket::write_sockets();
  }
  ASSERT_EQ(client_record->transport_failures.size(), 1u);
  EXPECT_EQ(client_record->transport_failures[0], "write failed");
}

TEST_F(tls_connection, a_plain_client_on_the_tls_port_is_dropped)
{
  listener = new recording_listener(&accepted_records, 1);
  ASSERT_EQ(listener->open_listener("127.0.0.1", 0), 1);
  client_record = new_record();
  // This client differs from the TLS client only in its last argument, 0. Its start succeeds
  // without any handshake.
  client = new recording_connection(client_record, 0, 0);
  ASSERT_EQ(client->start_connection("127.0.0.1", listener->bound_port()), 1);
  ASSERT_TRUE(iterate_until([&] { return client_record->successes == 1; }));
  // Plain bytes reach a TLS listener, which drops the connection without ever accepting it.
  client->queue_frame("GET / HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(iterate_until([&] { return !accepted_records.empty() && !accepted_records[0].transport_failures.empty(); }));
  EXPECT_EQ(accepted_records[0].accepted, 0);
  EXPECT_EQ(accepted_records[0].transport_failures[0], "(null)");
}

TEST_F(tls_connection, a_socket_without_its_ssl_object_never_falls_back_to_the_clear)
{
  // As when the SSL object could not be made: neither end may carry the
  // connection unprotected instead.
  listener = new recording_listener(&accepted_records, 1);
  ASSERT_EQ(listener->open_listener("127.0.0.1", 0), 1);
  // The server's fresh socket loses its SSL object before any handshake, as if the object could
  // not be made.
  listener->prepare = [](recording_connection* socket) {
    SSL_free(socket->tls);
    socket->tls = nullptr;
  };
  log_capture log;
  client_record = new_record();
  client = new recording_connection(client_record, 0, 1);
  SSL_free(client->tls);
  client->tls = nullptr;
  // With no SSL object, start_connection returns -1 and opens no descriptor, instead of connecting
  // without encryption.
  EXPECT_EQ(client->start_connection("127.0.0.1", listener->bound_port()), -1);
  EXPECT_EQ(client->descriptor.descriptor, -1);
  EXPECT_TRUE(log.contains("no ssl context for a TLS connection, refusing to connect without it."));

  // A plain client towards the TLS listener whose fresh socket lost its object.
  connection_record* plain_record = new_record();
  recording_connection* plain = new recording_connection(plain_record, 0, 0);
  ASSERT_EQ(plain->start_connection("127.0.0.1", listener->bound_port()), 1);
  ASSERT_TRUE(iterate_until([&] { return !accepted_records.empty() && !accepted_records[0].transport_failures.empty(); }));
  // The server side reports a missing context and never accepts the connection.
  EXPECT_EQ(accepted_records[0].transport_failures, std::vector<std::string>{"no ssl context?"});
  EXPECT_EQ(accepted_records[0].accepted, 0);
  EXPECT_TRUE(log.contains("no ssl context for a TLS connection, refusing to serve it without it."));
}

TEST_F(tls_connection, the_context_refuses_old_versions_and_anonymous_suites)
{
  SSL_CTX* context = vorn_ssl_context();
  ASSERT_NE(context, nullptr);
  // The cipher list is fixed, and the loop below checks that no cipher with null authentication
  // survives in the context.
  EXPECT_STREQ(vorn_ssl_current_cipher_list(), "HIGH:@STRENGTH:!aNULL");
  EXPECT_EQ(SSL_CTX_get_min_proto_version(context), TLS1_2_VERSION);
  EXPECT_NE(SSL_CTX_get_options(context) & SSL_OP_NO_SSLv3, 0u);
  STACK_OF(SSL_CIPHER)* ciphers = SSL_CTX_get_ciphers(context);
  ASSERT_NE(ciphers, nullptr);
  for (int i = 0; i < sk_SSL_CIPHER_num(ciphers); ++i)
    EXPECT_NE(SSL_CIPHER_get_auth_nid(sk_SSL_CIPHER_value(ciphers, i)), NID_auth_null)
        << SSL_CIPHER_get_name(sk_SSL_CIPHER_value(ciphers, i));
}

TEST_F(tls_connection, a_missing_private_key_file_fails_the_set_up_and_names_the_file)
{
  log_capture log;
  vorn_ssl_forget_setup();
  // Only a key file is given, and its path does not exist, so init_ssl returns 0 and names the
  // path in the log.
  vorn_ssl_add_server_private_key_file("/nonexistent/server.key");
  EXPECT_EQ(init_ssl(), 0);
  EXPECT_TRUE(log.contains("Error in init_ssl(), unable to load server private key from file '/nonexistent/server.key'."));
  set_up_context();
}

TEST_F(tls_connection, certificate_and_key_files_load_into_the_context)
{
  temp_dir dir;
  ASSERT_TRUE(write_file(dir.file("cert.pem"), trust->trusted.certificate_pem));
  ASSERT_TRUE(write_file(dir.file("key.pem"), trust->trusted.private_key_pem));
  ASSERT_TRUE(write_file(dir.file("chain.pem"), trust->trusted.ca_certificate_pem));
  vorn_ssl_forget_setup();
  // The authority file is given both as the certificate chain and as an extra chain certificate.
  vorn_ssl_add_server_certificate_chain_file(dir.file("chain.pem").c_str());
  vorn_ssl_add_server_extra_chain_file(dir.file("chain.pem").c_str());
  vorn_ssl_add_server_certificate_file(dir.file("cert.pem").c_str());
  vorn_ssl_add_server_private_key_file(dir.file("key.pem").c_str());
  int pre_setup_calls = 0;
  // A lambda without captures can become a plain function pointer. It reaches the local counter
  // through this static pointer.
  static int* calls;
  calls = &pre_setup_calls;
  vorn_ssl_set_pre_setup_callback([] { ++*calls; });
  // init_ssl runs the pre-setup callback once, and then the loaded key must match the loaded
  // certificate.
  EXPECT_EQ(init_ssl(), 1);
  EXPECT_EQ(pre_setup_calls, 1);
  EXPECT_EQ(SSL_CTX_check_private_key(vorn_ssl_context()), 1);
  set_up_context();
}

TEST(tls_dh_groups, a_supported_length_gets_the_same_cached_group_every_time)
{
  log_capture log;
  // Asking twice for 2048 bits returns the same pointer, so the group is cached and not rebuilt.
  DH* first = get_tmp_dh_callback(nullptr, 0, 2048);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(get_tmp_dh_callback(nullptr, 0, 2048), first);
  for (int length : {512, 768, 1024, 1536, 3072, 4096})
    EXPECT_NE(get_tmp_dh_callback(nullptr, 0, length), nullptr) << length;
  // The logged number is padded, so 512 appears after two spaces where 1000 appears after one.
  EXPECT_TRUE(log.contains("Warning in get_tmp_dh_callback(), requested short key length  512, export 0."));
  EXPECT_FALSE(log.contains("unsupported"));
}

TEST(tls_dh_groups, an_unsupported_short_length_warns_twice_and_gets_nothing)
{
  log_capture log;
  // A length of 1000 is short and not supported, so both warnings are logged and null is returned.
  EXPECT_EQ(get_tmp_dh_callback(nullptr, 1, 1000), nullptr);
  EXPECT_TRUE(log.contains("Warning in get_tmp_dh_callback(), requested short key length 1000, export 1."));
  EXPECT_TRUE(log.contains("Warning in get_tmp_dh_callback(), unsupported key length 1000, export 1."));
}

} // namespace

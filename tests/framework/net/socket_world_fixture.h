#pragma once
// Test helpers for the socket world: a connection socket that records what
// happens to it, a listening socket that makes such connections, and a
// fixture that runs main-loop iterations against a fake server clock and
// empties the world after every test.
// Test thread only (the socket world is single-threaded).

#include "vorn_listening_socket.h"
#include "vorn_server_socket_writeable.h"
#include "vorn_socket_data_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// What a recording connection saw; kept outside the socket so tests can read
// it after the world has destroyed the socket.
struct connection_record {
  int successes = 0;
  int accepted = 0;
  std::vector<std::string> start_failures;
  std::vector<std::string> transport_failures; // "(null)" for no reason
  std::vector<std::string> delayed_closes;
  bool destroyed = false;
  std::string received;
};

class recording_connection : public vorn_server_socket_writeable {
public:
  recording_connection(connection_record* record, int port, int tls);
  ~recording_connection() override;

  const char* get_socket_name() const override { return "recording_connection"; }
  const char* get_socket_type() const override { return "test"; }
  void process_input() override;
  void second_tick() override {}
  void do_delayed_close(const char* reason) override;
  void do_transport_failed_close(const char* reason) override;
  void start_connection_success() override;
  void start_connection_failed(const char* reason) override;
  void report_connection_accepted() override;
  const char* get_write_error() override { return write_error.empty() ? nullptr : write_error.c_str(); }
  vorn_socket_buffer* get_outgoing_frame() override;
  void read_connected_data() override;

  // Queues text as one output frame (at most 15996 bytes per frame).
  void queue_frame(const std::string& text);
  size_t frames_waiting() const { return outgoing.size(); }

  connection_record* record;
  std::deque<vorn_socket_buffer*> outgoing;
  vorn_socket_data_queue incoming;
  std::string write_error;
};

class recording_listener : public vorn_listening_socket {
public:
  // Records of accepted connections go into `records`, which must outlive
  // every socket (keep it in the fixture).
  recording_listener(std::deque<connection_record>* records, int tls) : records(records), tls_(tls) {}
  const char* get_socket_name() const override { return "recording_listener"; }
  const char* get_socket_type() const override { return "test"; }
  vorn_server_socket_writeable* create_accepted_socket() override;
  void connection_accepted(vorn_server_socket_writeable* socket) override;

  std::deque<connection_record>* records;
  std::vector<recording_connection*> connections;
  // Called on each fresh socket before it is finished (e.g. to give its TLS
  // object another certificate).
  std::function<void(recording_connection*)> prepare;

private:
  int tls_;
};

class socket_world_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // One main-loop iteration: read pass, input pass, write pass.
  void iterate();
  // Iterates until done() holds or about 20 s of real time pass; waits for
  // readiness between iterations instead of spinning.
  bool iterate_until(const std::function<bool()>& done);
  // Releases every socket and runs passes until the world and the destruct
  // chain are empty.
  void empty_world();
  static int world_size();
  // A record that lives as long as the fixture.
  connection_record* new_record();

  std::deque<connection_record> records;
};

#pragma once
// For programs that link the framework's network library (tests, benchmarks):
// a connection socket with nothing to do. It reads and drops whatever
// arrives, writes nothing of its own and closes the framework's way; the
// socket world's passes run over it as over any socket. Subclasses override
// a call to watch it. Socket world's thread only.

#include "vorn_server_socket_writeable.h"

class idle_connection_socket : public vorn_server_socket_writeable {
public:
  idle_connection_socket() : vorn_server_socket_writeable(0, 0) {}
  const char* get_socket_name() const override { return "idle"; }
  const char* get_socket_type() const override { return "test"; }
  void process_input() override {}
  void second_tick() override {}
  void start_connection_success() override {}
  void report_connection_accepted() override {}
  void do_delayed_close(const char* reason) override { vorn_server_socket_writeable::do_delayed_close(reason); }
  void do_transport_failed_close(const char* reason) override
  {
    vorn_server_socket_writeable::do_transport_failed_close(reason);
  }
  const char* get_write_error() override { return nullptr; }
  vorn_socket_buffer* get_outgoing_frame() override { return nullptr; }
  void read_connected_data() override
  {
    char scratch[512];
    read_fd_raw(scratch, sizeof scratch);
  }
};

#pragma once
// A thin wrapper around one socket descriptor. Every socket of the framework
// makes its system calls through it; failed calls come back as negative
// network_error_code values. It also keeps the process-wide count of open
// sockets that the accept limit reads.
//
// Threads: an instance belongs to the thread that uses it (the main thread's
// socket world, the updater thread's blocking client). The open-socket count
// is shared by every thread and is atomic.

#include "vorn_network_error_code.h"

#include <sys/select.h>
#include <sys/socket.h>

struct vorn_network_socket {
  int descriptor = -1;

  void init();
  // socket(); 1 on success (the open count rises), 0 on failure with the
  // descriptor left at -1.
  int create(int family, int type, int protocol);
  // 0 when connected, else a code (pending codes while a non-blocking
  // connect runs).
  int connect(const sockaddr* address, socklen_t length);
  // accept() on `listening`; the new descriptor goes into `to_fill`. 1 on
  // success (the open count rises), else a code.
  static int accept(vorn_network_socket* listening, vorn_network_socket* to_fill, sockaddr* address,
                    socklen_t* length);
  // close() when there is a descriptor: the open count falls and the
  // descriptor becomes -1; returns close()'s result. Nothing with -1.
  int close();
  void shutdown();
  int set_nodelay();
  int set_reuse_address();
  int bind(const sockaddr* address, socklen_t length);
  int listen();
  // Byte count (0 at end of stream) or a code.
  int read(void* buffer, int size);
  int write(const void* data, int length);
  int set_blocking();
  int set_nonblocking();

  // select(); the number of ready descriptors or a code.
  static int select(int count, fd_set* read_set, fd_set* write_set, fd_set* error_set, timeval* timeout);
  // The code of the current errno.
  static int last_error();
  static const char* error_text(int code);
};

// Number of descriptors created or accepted through the wrapper and not yet
// closed through it.
int vorn_network_socket_open_count();

// Start-up hook of the network layer; the DNS lookups call it first. Linux
// needs nothing here.
void vorn_network_socket_startup();

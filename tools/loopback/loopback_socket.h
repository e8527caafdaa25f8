#pragma once
// Loopback TCP sockets for the test programs, benchmarks and their tests: a
// listener of their own, a port nobody answers on, a plain client. Ports are
// the system's choice unless one is asked for. Any thread; the caller owns
// and closes the descriptors returned. On failure errno tells why.

// A TCP socket bound to 127.0.0.1 on `wanted_port` (0: a port the system
// chooses), not listening, so connects to it are refused while it is open;
// its port goes to *port. `type_flags` adds SOCK_NONBLOCK or SOCK_CLOEXEC.
// -1 when it cannot be made.
int bound_loopback_socket(int* port, int wanted_port = 0, int type_flags = 0);

// As bound_loopback_socket, listening with `backlog`. A listener on a port
// asked for takes it back while connections of an earlier one linger.
int loopback_listener(int backlog, int* port, int wanted_port = 0, int type_flags = 0);

// A loopback port on which nothing listens: bound, then closed again, so
// connects to it are refused.
int closed_loopback_port();

// A blocking TCP client connected to 127.0.0.1:port; -1 when the socket
// cannot be made or the connect fails.
int connect_to_loopback(int port);

#pragma once
// Loopback TCP sockets on ports the system chooses, for tests that need a
// listener of their own or a port nobody answers on. Any thread; the caller
// owns and closes the descriptors returned.

// A TCP socket bound to 127.0.0.1 on a port the system chose, listening with
// `backlog`; its port goes to *port. -1 when it cannot be made.
int loopback_listener(int backlog, int* port);

// A loopback port on which nothing listens: bound, then closed again, so
// connects to it are refused.
int closed_loopback_port();

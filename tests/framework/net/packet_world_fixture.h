#pragma once
// Drives the socket world the way the main loop does, for tests that run
// real connections over loopback, and sets up the process-wide TLS context
// once with a throwaway CA and server certificate (trusted by outgoing
// connections, so certificate checks stay on).

#include <functional>
#include <string>

// Builds the TLS context with the throwaway files; false when it cannot.
bool set_up_test_tls();
const std::string& test_tls_directory();

// One iteration: clock, read pass, input pass, the per-second work when the
// clock's second changed, write pass.
void run_world_iteration();

// Iterates until done() holds or the time-out passes; true when done.
bool run_world_until(const std::function<bool()>& done, double timeout_seconds = 30.0);

// Iterates for a while (lets closes finish and sockets leave the world).
void run_world_for(double seconds);

// Fails every connection still open and advances the server clock until the
// world is empty (for the end of a test).
void empty_world_now();

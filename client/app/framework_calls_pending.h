#pragma once
// STAND-INS for the framework's main loop iteration and shutdown, built in
// another branch together with the client's framework hooks. Each is one
// small function so that switching to the real call is a one-line change
// here and nothing else in the client moves. GUI thread only.

// vorn_server_main_loop_once: one framework iteration. Does nothing yet.
void pending_framework_iteration();
// vorn_server_main_shutdown: flushes the standard streams; returns 1.
int pending_framework_shutdown();

#pragma once
// STAND-INS for framework calls whose real versions are being built in other
// branches (the main loop iteration and shutdown, the browser launch, the
// configuration directory, the global random generator). Each is one small
// function so that switching to the real call is a one-line change here and
// nothing else in the client moves. GUI thread only.

#include <cstdint>

// vorn_server_main_loop_once: one framework iteration. Does nothing yet.
void pending_framework_iteration();
// vorn_server_main_shutdown: flushes the standard streams; returns 1.
int pending_framework_shutdown();
// vorn_http_fork: no browser is started yet; logs and returns 0 (failure),
// so the user is told to open the link by hand.
int pending_browser_launch(const char* url);
// vorn_client_get_config_directory: none until one is set.
const char* pending_config_directory();
void pending_set_config_directory(const char* path);
// vorn_client_check_config_directory: creates the directory with mode 0700
// when missing; 1 when it exists and is a directory afterwards.
int pending_check_config_directory(const char* path);
// vorn_random_u32 of the global generator.
uint32_t pending_random_u32();

#pragma once
// Opening a web page in the outside browser. The URL often comes from text
// that other players wrote, so no shell ever sees it: `firefox` is looked up
// on PATH and started with the URL as its one argument. The call returns as
// soon as the browser has started; it never waits for the browser to end.
// GUI thread.

#include <atomic>

// 1 while vorn_http_fork waits for its short-lived helper child; the SIGCHLD
// handler reads it to tell that child from the forked-process table's own.
extern std::atomic<int> vorn_in_system_call;

// 1 when the browser was started; 0 (with a log line) when it could not be.
int vorn_http_fork(const char* url);

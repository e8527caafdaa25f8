#pragma once
// Polls a condition until it holds or a generous time-out passes; for tests
// that wait on another process or thread. Returns whether it held.

#include <chrono>
#include <functional>

bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(60));

/*
 * Polls the condition every five milliseconds against a steady-clock deadline; the condition is
 * always tested once before any time check, so even a zero time-out gets one try.
 */
#include "wait_until.h"

#include <thread>

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

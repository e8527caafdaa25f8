#pragma once
// A server clock that tests move by hand: while an instance lives,
// update_server_time reads its time instead of the wall clock.

#include "vorn_server_clock.h"

#include <cstdint>

class fake_server_clock {
public:
  explicit fake_server_clock(int64_t start_useconds)
  {
    now_ = start_useconds;
    static const vorn_server_clock_source source = {seconds, useconds};
    set_server_clock_source(&source);
    update_server_time();
  }
  ~fake_server_clock() { set_server_clock_source(nullptr); }
  fake_server_clock(const fake_server_clock&) = delete;
  fake_server_clock& operator=(const fake_server_clock&) = delete;

  void advance_ms(int64_t ms) { now_ += ms * 1000; }
  void set_useconds(int64_t useconds) { now_ = useconds; }

private:
  static inline int64_t now_ = 0;
  static int64_t seconds() { return now_ >= 0 ? now_ / 1000000 : -((-now_ + 999999) / 1000000); }
  static int64_t useconds() { return now_; }
};

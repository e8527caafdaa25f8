#pragma once
// A note that is logged once, not at every repeat of what causes it: a bound
// reached again and again would otherwise fill the log with the same line.
// first_time() is true on its first call and false after, until reset()
// (a fresh connection, a cleared display). Not locked: the owner's thread,
// or under the owner's lock.

class vorn_log_once {
public:
  bool first_time()
  {
    const bool first = !said_;
    said_ = true;
    return first;
  }
  void reset() { said_ = false; }

private:
  bool said_ = false;
};

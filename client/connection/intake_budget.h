#pragma once
// How much received game text one input pass may hand on to the window.
// What arrives on the wire says little about the work it makes: a frame of
// a few hundred compressed bytes can inflate to 64 KB of text, and one read
// may hold hundreds of such frames. So each pass hands on at most a fixed
// amount of decoded text and a fixed number of tags, and stops early when
// its time is up; the rest waits, with the socket unread meanwhile
// (back-pressure), for the next pass. The window's tick, its repaints and
// the user's typing run between passes.
//
// Thread: GUI thread only. Owned by the client_connection; the clock is a
// plain function (the monotonic clock unless told otherwise) so that tests
// can drive it.

#include "vorn_log_once.h"

#include <cstdint>

enum {
  // Decoded bytes one pass may hand on: four reads' worth of the socket
  // (a read takes at most 64 KB), about 16 ms of display work at the
  // measured intake rate, so that the time bound below, not this one, ends
  // a pass of ordinary text. Not a single read's worth: the work around
  // each pass (the framework's polling, the toolkit's idle round) costs about
  // as much as handing on 64 KB, so passes that short would halve the intake
  // of uncompressed text. Text that inflates is spread over more passes.
  INTAKE_BYTES_PER_PASS = 262144,
  // Tags one pass may dispatch. A room's worth of panel updates is a few
  // dozen tags, so ordinary play never waits on this bound; a flood of
  // cheap tags (a "sound" tag for a sound that is not there, a vitals tag)
  // is cut into passes of well under a millisecond. A "config" toggle only
  // marks the window's layout pending (the window is laid out once per
  // iteration); a costly tag (a "sound" tag may decode a sound) meets the
  // time bound below first.
  INTAKE_TAGS_PER_PASS = 64,
};

// Wall time one pass may spend handing on text and tags, checked after each
// text run and each tag. Well under the 20 ms tick, so that the tick (and
// with it the main display's repaint) and key presses come round several
// times within the 100 ms a user notices, whatever the text costs to show.
constexpr int64_t INTAKE_MICROSECONDS_PER_PASS = 8000;

class intake_budget {
public:
  typedef int64_t (*clock_fn)();  // monotonic microseconds

  explicit intake_budget(clock_fn clock = nullptr);
  // Measures passes by this clock from now on (null: the monotonic clock),
  // starting a fresh pass.
  void use_clock(clock_fn clock);

  // A fresh allowance, at the start of every input pass.
  void renew();
  // Decoded bytes that may still be handed on in this pass.
  int byte_allowance() const;
  void spend_bytes(int bytes);
  // One tag was dispatched; true when the pass must stop now.
  bool spend_tag();
  // A text run was handed on; true when the pass must stop now.
  bool check_time();
  bool exhausted() const;

  // The bounds are said once per connection in the debug log (when a new
  // connection starts, they may be said again).
  void new_connection();

  // The most that any pass handed on, and how many passes reached a bound.
  struct record {
    int most_bytes = 0;
    int most_tags = 0;
    long passes_at_bound = 0;
  };
  const record& kept_record() const { return record_; }

private:
  // Counts the pass as one that reached a bound and says, once per
  // connection and bound, that "a pass <action> its bound of <bound> <unit>".
  void note_bound(vorn_log_once& said, const char* action, int bound, const char* unit);

  clock_fn clock_ = nullptr;
  int64_t started_ = 0;
  int bytes_ = 0;
  int tags_ = 0;
  bool time_up_ = false;
  bool counted_at_bound_ = false;
  vorn_log_once bytes_said_;
  vorn_log_once tags_said_;
  vorn_log_once time_said_;
  record record_;
};

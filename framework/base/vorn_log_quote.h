#pragma once
// Text from outside (a server's tag data, a web host's file name or line)
// quoted in a log line: at most VORN_LOG_QUOTE_LIMIT bytes of it and, when
// that cut it, "... (N bytes)" with its whole length. The backslash and
// every byte outside 32-126 are written as "\xHH" (two lowercase hex
// digits), so a quoted line is printable ASCII: a sender can neither start
// a line of its own in the log nor reach the terminal of whoever reads the
// log, and the bytes read back from the quote without doubt. A quote owns
// its copy and lives on the caller's stack; any thread.
//
//   vorn_client_debug_printf("no sound for '%s'\n", vorn_log_quote(data).text());

#include <cstddef>

enum {
  // Enough to recognise the text and tell two of them apart; short enough
  // that a flood of tags of the largest size writes lines of ordinary
  // length instead of gigabytes of log. Counts the text's own bytes, not
  // the four an escaped one takes in the quote.
  VORN_LOG_QUOTE_LIMIT = 200,
};

class vorn_log_quote {
public:
  // Up to the first NUL.
  explicit vorn_log_quote(const char* text);
  // length bytes, a NUL among them quoted like any other.
  vorn_log_quote(const char* text, size_t length);
  const char* text() const { return text_; }

private:
  // Every kept byte escaped, "... (", up to 20 digits, " bytes)" and the NUL.
  char text_[VORN_LOG_QUOTE_LIMIT * 4 + 40];
};

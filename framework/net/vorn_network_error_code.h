#pragma once
// The framework's socket error codes: negative ints with fixed texts. A failed
// system call of the socket wrappers is turned into one of these, and the
// texts appear in log lines and in the reasons connections are closed with.
// Pure functions over constant tables: any thread may call them.

enum network_error_code {
  VORN_NET_UNKNOWN_ERROR = -1,
  VORN_NET_NO_ERROR = -2,
  VORN_NET_UNINITIALIZED = -10,
  VORN_NET_BAD_ARGUMENT = -11,
  VORN_NET_ADDRESS_FAULT = -12,
  VORN_NET_OUT_OF_DESCRIPTORS = -13,
  VORN_NET_NO_BUFFER_SPACE = -14,
  VORN_NET_DATA_TOO_BIG = -15,
  VORN_NET_ADDRESS_IN_USE = -16,
  VORN_NET_BROKEN_PIPE = -20,
  VORN_NET_CONNECTION_RESET = -21,
  VORN_NET_HOST_DOWN = -22,
  VORN_NET_HOST_UNREACHABLE = -23,
  VORN_NET_NETWORK_DOWN = -24,
  VORN_NET_NETWORK_UNREACHABLE = -25,
  VORN_NET_NETWORK_RESET = -26,
  VORN_NET_WOULD_BLOCK = -30,
  VORN_NET_IN_PROGRESS = -31,
  VORN_NET_INTERRUPTED = -32,
  VORN_NET_CONNECTION_REFUSED = -40,
  VORN_NET_TIMEOUT = -41,
  VORN_NET_ALREADY = -42,
  VORN_NET_ALREADY_CONNECTED = -43,
  VORN_NET_NOT_CONNECTED = -44,
};

// The code for an errno value (EAGAIN is "would block"; anything unknown or
// of 116 and above is -1).
int network_error_code_from_errno(int errno_value);

// The code's text; "unknown error" for anything outside -44 to -2 and for
// the unnamed codes inside that range.
const char* network_error_text(int code);

// 1 for the codes that mean "not yet" rather than failure: would block, in
// progress, interrupted and no error.
int is_pending_code(int code);

/*
 * Maps errno values to the framework's negative socket error codes, and codes to fixed texts. A
 * lookup table of 116 slots is built once from the pair list, with every unlisted slot left at the
 * unknown code, and the text table is indexed directly from the negated code. is_pending_code
 * groups the codes that mean the operation has not finished yet.
 */
#include "vorn_network_error_code.h"

#include <cerrno>

namespace {

// Codes run from -44 to -2, so the text table needs 43 entries.
enum { ERRNO_TABLE_SIZE = 116, FIRST_CODE = -44, LAST_CODE = -2 };

struct errno_code_pair {
  int errno_value;
  signed char code;
};

// Every errno value that has a code of its own; the rest map to -1.
const errno_code_pair errno_codes[] = {
    {0, VORN_NET_NO_ERROR},
    {EBADF, VORN_NET_BAD_ARGUMENT},
    {EINVAL, VORN_NET_BAD_ARGUMENT},
    {EBADFD, VORN_NET_BAD_ARGUMENT},
    {ENOTSOCK, VORN_NET_BAD_ARGUMENT},
    {EFAULT, VORN_NET_ADDRESS_FAULT},
    {ENFILE, VORN_NET_OUT_OF_DESCRIPTORS},
    {EMFILE, VORN_NET_OUT_OF_DESCRIPTORS},
    {ENOMEM, VORN_NET_NO_BUFFER_SPACE},
    {ENOBUFS, VORN_NET_NO_BUFFER_SPACE},
    {EMSGSIZE, VORN_NET_DATA_TOO_BIG},
    {EADDRINUSE, VORN_NET_ADDRESS_IN_USE},
    {EPIPE, VORN_NET_BROKEN_PIPE},
    {ESHUTDOWN, VORN_NET_BROKEN_PIPE},
    {ECONNABORTED, VORN_NET_CONNECTION_RESET},
    {ECONNRESET, VORN_NET_CONNECTION_RESET},
    {EHOSTDOWN, VORN_NET_HOST_DOWN},
    {EHOSTUNREACH, VORN_NET_HOST_UNREACHABLE},
    {ENETDOWN, VORN_NET_NETWORK_DOWN},
    {ENETUNREACH, VORN_NET_NETWORK_UNREACHABLE},
    {ENETRESET, VORN_NET_NETWORK_RESET},
    {EAGAIN, VORN_NET_WOULD_BLOCK},
    {ERESTART, VORN_NET_WOULD_BLOCK},
    {EINPROGRESS, VORN_NET_IN_PROGRESS},
    {EINTR, VORN_NET_INTERRUPTED},
    {ECONNREFUSED, VORN_NET_CONNECTION_REFUSED},
    {ETIMEDOUT, VORN_NET_TIMEOUT},
    {EALREADY, VORN_NET_ALREADY},
    {EISCONN, VORN_NET_ALREADY_CONNECTED},
    {ENOTCONN, VORN_NET_NOT_CONNECTED},
};

// Turns the sparse pair list into a direct array, so each lookup is one index.
struct errno_table {
  signed char code[ERRNO_TABLE_SIZE];
  errno_table()
  {
    for (int i = 0; i < ERRNO_TABLE_SIZE; ++i)
      code[i] = VORN_NET_UNKNOWN_ERROR;
    // Pairs whose errno value falls outside the table are skipped, so those values map to the
    // unknown code.
    for (const errno_code_pair& pair : errno_codes)
      if (pair.errno_value >= 0 && pair.errno_value < ERRNO_TABLE_SIZE)
        code[pair.errno_value] = pair.code;
  }
};

const errno_table& the_errno_table()
{
  // Built on first use; C++ guarantees that this local static is initialised once, even with
  // several threads calling.
  static const errno_table table;
  return table;
}

const char* const unknown_error_text = "unknown error";

// Indexed by -code - 2, so that -2 is the first entry and -44 the last.
const char* const code_texts[LAST_CODE - FIRST_CODE + 1] = {
    "no error",                               // -2
    nullptr, nullptr, nullptr, nullptr,       // -3 .. -6
    nullptr, nullptr, nullptr,                // -7 .. -9
    "network socket subsystem uninitialized", // -10
    "bad function argument",                  // -11
    "address/segmentation fault",             // -12
    "out of file descriptors",                // -13
    "oom or buffer space",                    // -14
    "data too big for operation",             // -15
    "address in use",                         // -16
    nullptr, nullptr, nullptr,                // -17 .. -19
    "broken network pipe",                    // -20
    "connection aborted/reset",               // -21
    "remote host down",                       // -22
    "remote host unreachable",                // -23
    "network down",                           // -24
    "network unreachable",                    // -25
    "network was reset",                      // -26
    nullptr, nullptr, nullptr,                // -27 .. -29
    "would block",                            // -30
    "in progress",                            // -31
    "interrupted",                            // -32
    nullptr, nullptr, nullptr, nullptr,       // -33 .. -36
    nullptr, nullptr, nullptr,                // -37 .. -39
    "connection refused",                     // -40
    "timeout",                                // -41
    "already done",                           // -42
    "already is connected",                   // -43
    "is not connected",                       // -44
};

} // namespace

int network_error_code_from_errno(int errno_value)
{
  // Checked before the range test so that EAGAIN reads as would block whatever its value.
  if (errno_value == EAGAIN)
    return VORN_NET_WOULD_BLOCK;
  if (errno_value < 0 || errno_value >= ERRNO_TABLE_SIZE)
    return VORN_NET_UNKNOWN_ERROR;
  return the_errno_table().code[errno_value];
}

const char* network_error_text(int code)
{
  if (code < FIRST_CODE || code > LAST_CODE)
    return unknown_error_text;
  // For -21 the index is 21 - 2 = 19, which is "connection aborted/reset".
  const char* text = code_texts[-code - 2];
  // Codes inside the range that have no text, such as -5, read as unknown.
  return text ? text : unknown_error_text;
}

int is_pending_code(int code)
{
  // No error is grouped with the not-yet codes, so only real failures return 0.
  return code == VORN_NET_WOULD_BLOCK || code == VORN_NET_IN_PROGRESS || code == VORN_NET_INTERRUPTED ||
         code == VORN_NET_NO_ERROR;
}

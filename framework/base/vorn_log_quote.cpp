/*
 * Builds the quote in one pass into its fixed buffer, escaping as it copies, then appends the
 * whole length when it cut.
 */
#include "vorn_log_quote.h"

#include "vorn_hex_digit.h"

#include <cstdio>
#include <cstring>

namespace {

bool printable_as_itself(unsigned char byte) { return byte >= 32 && byte <= 126 && byte != '\\'; }

}  // namespace

vorn_log_quote::vorn_log_quote(const char* text) : vorn_log_quote(text, text ? std::strlen(text) : 0) {}

vorn_log_quote::vorn_log_quote(const char* text, size_t length)
{
  if (!text) {
    std::snprintf(text_, sizeof text_, "(null)");
    return;
  }
  const size_t limit = VORN_LOG_QUOTE_LIMIT;
  const size_t kept = length < limit ? length : limit;
  size_t out = 0;
  for (size_t i = 0; i < kept; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (printable_as_itself(byte)) {
      text_[out++] = static_cast<char>(byte);
    } else {
      text_[out++] = '\\';
      text_[out++] = 'x';
      // A newline gives \x0a; the digit helper keeps only the low four bits.
      text_[out++] = vorn_hex_digit_char(byte >> 4);
      text_[out++] = vorn_hex_digit_char(byte);
    }
  }
  text_[out] = 0;
  // A 250-byte text keeps 200 bytes, then "... (250 bytes)".
  if (length > kept)
    std::snprintf(text_ + out, sizeof text_ - out, "... (%zu bytes)", length);
}

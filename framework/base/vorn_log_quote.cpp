#include "vorn_log_quote.h"

#include <cstdio>
#include <cstring>

vorn_log_quote::vorn_log_quote(const char* text) : vorn_log_quote(text, text ? std::strlen(text) : 0) {}

vorn_log_quote::vorn_log_quote(const char* text, size_t length)
{
  if (!text) {
    std::snprintf(text_, sizeof text_, "(null)");
    return;
  }
  if (length <= VORN_LOG_QUOTE_LIMIT) {
    std::memcpy(text_, text, length);
    text_[length] = 0;
    return;
  }
  std::memcpy(text_, text, VORN_LOG_QUOTE_LIMIT);
  std::snprintf(text_ + VORN_LOG_QUOTE_LIMIT, sizeof text_ - VORN_LOG_QUOTE_LIMIT, "... (%zu bytes)", length);
}

// Feeds arbitrary bytes to an HTTP engine, as a response to its GET or (top
// bit of the first byte) as requests to its server half, split into pieces
// at points the input chooses: it must never crash, never hand more body
// bytes than a declared length, and stay finished once failed.
#include "vorn_http_data_processor_oline.h"
#include "vorn_log.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct body_counter {
  long long bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Log lines are still composed; only their writing is switched off.
  static bool quiet = (disable_log_hook(), true);
  (void)quiet;
  if (size < 1)
    return 0;
  int piece = data[0] % 17 + 1;
  bool server_side = data[0] & 0x80;
  body_counter counter;
  vorn_http_data_processor_oline engine;
  engine.callback_context = &counter;
  engine.head_complete_callback = [](vorn_http_data_processor_oline*, void*) { return 1; };
  engine.content_complete_callback = [](vorn_http_data_processor_oline*, void*) { return 1; };
  engine.close_callback = [](vorn_http_data_processor_oline*, void*) {};
  engine.content_data_callback = [](vorn_http_data_processor_oline* e, void* context, const char*, int length) {
    if (length < 1)
      abort();
    static_cast<body_counter*>(context)->bytes += length;
    if (!e->chunked_input && e->content_length >= 0 && e->body_received + length > e->content_length)
      abort();
    return 1;
  };
  char drain[512];
  if (!server_side) {
    engine.start_http_GET("fuzz", "/");
    while (engine.fetch_outgoing_data(drain, sizeof drain) > 0) {
    }
  }
  // An exact-size copy of each piece, so reads past it are caught.
  for (size_t at = 1; at < size; at += piece) {
    size_t n = size - at < static_cast<size_t>(piece) ? size - at : static_cast<size_t>(piece);
    std::vector<char> bytes(data + at, data + at + n);
    int result = engine.process_incoming_data(bytes.data(), static_cast<int>(n));
    if (result < 0 && !engine.finished)
      abort();
    if (result < 0)
      break;
    // The server half may have queued a 100 or 400 answer.
    while (engine.fetch_outgoing_data(drain, sizeof drain) > 0) {
    }
  }
  engine.finish_outgoing_body();
  return 0;
}

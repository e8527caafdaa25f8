// The unframer fed arbitrary bytes, cut into reads of varying sizes: it must
// never read or write out of bounds, whatever the headers claim.

#include "vorn_log.h"
#include "vorn_socket_packet_unframer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static bool quiet = (disable_log_hook(), true);
  (void)quiet;
  static vorn_socket_packet_unframer* unframer = new vorn_socket_packet_unframer;
  static unsigned char unit[65536];
  unframer->init();
  size_t at = 0;
  while (at < size) {
    // The first byte of each read sets its length, so the fuzzer explores
    // every way of splitting frames across reads.
    size_t step = 1 + data[at] * 37 % 4096;
    ++at;
    if (step > size - at)
      step = size - at;
    unframer->input_queue.add_block(data + at, static_cast<int>(step));
    at += step;
    while (unframer->frame_ready()) {
      int n = unframer->get_frame(unit, static_cast<int>(sizeof unit));
      if (n < 0 || n > static_cast<int>(sizeof unit))
        __builtin_trap();
    }
  }
  unframer->input_queue.clear();
  return 0;
}

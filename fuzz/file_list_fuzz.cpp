// Feeds arbitrary bytes to the remote file-list receiver, either as plain
// list text or through its inflater (first byte chooses), in pieces the
// input chooses: it must never crash, and every record it keeps must be a
// well-formed one (a hash of at least ten lower-case hex characters and a
// non-empty name).
#include "vorn_remote_manifest_fetch.h"
#include "vorn_log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Log lines are still composed; only their writing is switched off.
  static bool quiet = (disable_log_hook(), true);
  (void)quiet;
  if (size < 1)
    return 0;
  bool through_inflate = data[0] & 1;
  size_t piece = data[0] / 2 % 61 + 1;
  std::unique_ptr<http_fetch_remote_manifest_data> fetch(new http_fetch_remote_manifest_data);
  if (through_inflate) {
    if (inflateInit2(&fetch->stream, 47) != Z_OK)
      return 0;
    fetch->stream_open = 1;
  }
  for (size_t at = 1; at < size; at += piece) {
    size_t n = size - at < piece ? size - at : piece;
    std::vector<char> bytes(data + at, data + at + n);
    int ok = through_inflate
               ? http_fetch_remote_manifest_data::download_data_callback(fetch.get(), bytes.data(), static_cast<int>(n))
               : fetch->add_text(bytes.data(), static_cast<int>(n));
    if (!ok)
      break;
  }
  fetch->add_text("\n", 1);
  int seen = 0;
  for (const manifest_entry* e = fetch->head; e; e = e->next, ++seen) {
    if (strlen(e->hash) < 10 || !e->name[0])
      abort();
    for (int i = 0; i < 10; ++i)
      if (!((e->hash[i] >= '0' && e->hash[i] <= '9') || (e->hash[i] >= 'a' && e->hash[i] <= 'f')))
        abort();
  }
  if (seen != fetch->count)
    abort();
  return 0;
}

/*
 * Fetches the remote file list over plain HTTP and inflates each downloaded piece with zlib. It
 * cuts the inflated text into lines, and parse_manifest_line turns each line into a record on a
 * linked list. http_fetch_remote_manifest resets the fetch and opens the inflate stream before the
 * download starts. The downloader then calls download_data_callback with each piece and
 * download_progress_callback as bytes arrive. A bad line, a corrupt stream, too many records or
 * too many inflated bytes sets failed and frees the records, and the fetch then returns -1.
 */
#include "vorn_remote_manifest_fetch.h"

#include "vorn_http_downloader.h"
#include "vorn_log.h"

#include <cstring>

http_fetch_remote_manifest_data::~http_fetch_remote_manifest_data()
{
  // Records that nobody took are freed here, and an inflate stream left open by an interrupted
  // fetch is ended.
  free_records();
  if (stream_open)
    inflateEnd(&stream);
}

void http_fetch_remote_manifest_data::free_records()
{
  manifest_entry_free_list(&head);
  // Pointing tail back at head lets the next append in add_text start a fresh list.
  tail = &head;
  count = 0;
}

manifest_entry* http_fetch_remote_manifest_data::take_records()
{
  manifest_entry* records = head;
  head = nullptr;
  tail = &head;
  count = 0;
  return records;
}

int http_fetch_remote_manifest_data::add_text(const char* text, int length)
{
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (c != '\n') {
      // Characters beyond the buffer's last usable byte are dropped, so a long line is cut to 5999
      // characters and the terminator still fits.
      if (line_length < VORN_REMOTE_LIST_LINE_SIZE - 1)
        line[line_length++] = c;
      continue;
    }
    line[line_length] = 0;
    line_length = 0;
    manifest_entry* record = nullptr;
    int parsed = parse_manifest_line(line, "downloaded data", &record);
    // One bad line discards every record parsed so far, not just that line.
    if (parsed == MANIFEST_LINE_BAD) {
      free_records();
      failed = 1;
      return 0;
    }
    if (parsed == MANIFEST_LINE_EMPTY)
      continue;
    // The limit is checked before appending, so the 500001st record is freed along with the whole
    // list.
    if (count >= VORN_REMOTE_LIST_MAX_RECORDS) {
      manifest_entry_free(record);
      log_string("Error in http_fetch_remote_manifest_data::add_text(), remote list too long.", VORN_LOG_ERROR,
                 VORN_FAC_UPDATER);
      free_records();
      failed = 1;
      return 0;
    }
    *tail = record;
    tail = &record->next;
    ++count;
  }
  return 1;
}

int http_fetch_remote_manifest_data::download_data_callback(void* context, const char* data, int length)
{
  auto* fetch = static_cast<http_fetch_remote_manifest_data*>(context);
  fetch->stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  fetch->stream.avail_in = static_cast<uInt>(length);
  for (;;) {
    fetch->stream.next_out = fetch->inflated;
    fetch->stream.avail_out = sizeof fetch->inflated;
    int result = inflate(&fetch->stream, Z_NO_FLUSH);
    // The output buffer is fresh on every turn, so Z_BUF_ERROR here means the piece's input is
    // used up; the callback reports success and waits for the next piece.
    if (result == Z_BUF_ERROR)
      return 1;
    if (result != Z_OK && result != Z_STREAM_END) {
      log_string("Error in http_fetch_remote_manifest_data::download_data_callback(), ZLip inflate failed?",
                 VORN_LOG_ERROR, VORN_FAC_UPDATER);
      fetch->failed = 1;
      return 0;
    }
    // The bytes produced are the buffer size minus the space left; for example, 65536 with 1000
    // left gives 64536.
    int produced = static_cast<int>(sizeof fetch->inflated - fetch->stream.avail_out);
    fetch->inflated_bytes += produced;
    // The total counts across all pieces, so a list that inflates past 16 MiB fails even when each
    // piece is small.
    if (fetch->inflated_bytes > VORN_REMOTE_LIST_MAX_BYTES) {
      log_string("Error in http_fetch_remote_manifest_data::download_data_callback(), remote list too large.",
                 VORN_LOG_ERROR, VORN_FAC_UPDATER);
      fetch->free_records();
      fetch->failed = 1;
      return 0;
    }
    if (produced > 0 && !fetch->add_text(reinterpret_cast<const char*>(fetch->inflated), produced))
      return 0;
    if (result == Z_STREAM_END) {
      fetch->stream_ended = 1;
      return 1;
    }
  }
}

void http_fetch_remote_manifest_data::download_progress_callback(void* context, int received, int expected)
{
  auto* fetch = static_cast<http_fetch_remote_manifest_data*>(context);
  if (received == expected)
    fetch->add_text("\n", 1);
  if (fetch->progress_callback)
    fetch->progress_callback(fetch->progress_context, received, expected);
}

int http_fetch_remote_manifest(http_fetch_remote_manifest_data* fetch, const char* host, int port, const char* path)
{
  // Every field of an earlier fetch is reset first so the object can be reused, and a stream left
  // open is ended before the memset clears it.
  fetch->free_records();
  fetch->line_length = 0;
  fetch->inflated_bytes = 0;
  fetch->failed = 0;
  fetch->stream_ended = 0;
  if (fetch->stream_open)
    inflateEnd(&fetch->stream);
  memset(&fetch->stream, 0, sizeof fetch->stream);
  fetch->stream_open = 0;
  // 15 + 32: the largest window, and the zlib or gzip header recognised.
  if (inflateInit2(&fetch->stream, 15 + 32) != Z_OK)
    return -1;
  fetch->stream_open = 1;

  vorn_http_downloader downloader;
  downloader.data_callback = http_fetch_remote_manifest_data::download_data_callback;
  downloader.progress_callback = http_fetch_remote_manifest_data::download_progress_callback;
  downloader.callback_context = fetch;
  downloader.time_limit_ms = fetch->time_limit_ms;
  // download runs only when set_connection succeeds.
  int ok = downloader.set_connection(host, port, 0) && downloader.download(host, path);

  // A last line without its line end counts whatever the server said about
  // the length; a list that stops before its compressed stream ends, or
  // holds a bad line anywhere, is not used at all.
  if (ok && fetch->line_length > 0)
    fetch->add_text("\n", 1);
  // The stream is ended after the download whatever its outcome.
  inflateEnd(&fetch->stream);
  fetch->stream_open = 0;
  // On success the records stay in the fetch until take_records hands them over.
  if (!ok || fetch->failed || !fetch->stream_ended) {
    fetch->free_records();
    return -1;
  }
  return fetch->count;
}

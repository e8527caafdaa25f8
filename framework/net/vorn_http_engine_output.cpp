// The HTTP engine's writers: requests, responses, the outgoing body and the
// queue the owner drains.
#include "vorn_base64.h"
#include "vorn_hex_digit.h"
#include "vorn_http_content_type.h"
#include "vorn_http_data_processor_oline.h"
#include "vorn_http_text.h"
#include "vorn_log.h"
#include "vorn_net_log.h"

#include <cstring>

namespace {

// The most bytes the body callback is asked for in one call. fill_content_body's stack buffer has
// this size, and a smaller known remainder shrinks the request to that remainder.
enum { BODY_PIECE_SIZE = 8192 };

// Each byte outside '!'..'~' (a blank, a control byte, any byte above 127) becomes '%' and two
// digits from vorn_hex_digit_char, high four bits first. '%' lies inside the range and passes
// unchanged, so a path already escaped is not escaped twice.
void append_escaped_path(vorn_fixed_string& text, const char* path)
{
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
    if (*p >= '!' && *p <= '~') {
      char one[2] = {static_cast<char>(*p), 0};
      text.append(one);
    } else {
      char escaped[4] = {'%', vorn_hex_digit_char(*p >> 4), vorn_hex_digit_char(*p), 0};
      text.append(escaped);
    }
  }
}

}  // namespace

// Returns 1 only when a new message may be queued. It refuses once the connection is due to close
// after what it receives, or the engine is finished. Only a positive body_bytes_to_send counts as
// a body still owed: an unknown length (negative) does not block here.
int vorn_http_data_processor_oline::check_idle(const char* operation)
{
  if (close_after_receive || finished)
    return 0;
  if (body_bytes_to_send > 0) {
    vorn_net_logf(VORN_LOG_ERROR, VORN_FAC_HTTP,
                  "Error in vorn_http_data_processor_oline, attempt to '%s' without completing previous message.",
                  operation);
    return 0;
  }
  return 1;
}

const char* vorn_http_data_processor_oline::version_text() const
{
  return force_http_1_0 ? "HTTP/1.0" : "HTTP/1.1";
}

void vorn_http_data_processor_oline::queue_message(const vorn_fixed_string& text)
{
  // Caps the copied length at the buffer's last text byte, so a length at or past
  // VORN_FIXED_STRING_SIZE is never read beyond the text's storage.
  int length = text.length < VORN_FIXED_STRING_SIZE ? text.length : VORN_FIXED_STRING_SIZE - 1;
  output_queue.add_block(text.text, length);
}

// A zero-size chunk and the blank line of an empty trailer end a chunked body. chunked_output is
// cleared so that neither fill_content_body nor finish_outgoing_body queues a second end.
void vorn_http_data_processor_oline::queue_chunk_end()
{
  output_queue.add_string("0\r\n\r\n");
  chunked_output = 0;
}

// length chooses the framing. 0 always gives "Content-Length: 0". Any other length, a negative
// (unknown) one included, goes chunked when allowed, version_code is above 1.0 and 1.0 is not
// forced. Otherwise a positive length gives Content-Length and a negative one gives no length
// header at all. Example: length 5000 with allow_chunked_output set on 1.1 is sent chunked, not
// with Content-Length: 5000.
void vorn_http_data_processor_oline::append_common_headers(vorn_fixed_string& text, int is_request, int length)
{
  chunked_output = 0;
  if (length == 0) {
    text.append("Content-Length: 0\r\n");
  } else if (allow_chunked_output && version_code > VORN_HTTP_VERSION_1_0 && !force_http_1_0) {
    text.append("Transfer-Encoding: chunked\r\n");
    chunked_output = 1;
  } else if (length > 0) {
    vorn_http_append_int(text, "Content-Length: %d\r\n", length);
  }
  if (is_request) {
    // Either field alone is enough to send credentials: the pair "user:password" goes
    // base64-encoded after "Basic ".
    if (user[0] || password[0]) {
      vorn_fixed_string credentials;
      credentials.append(user);
      credentials.append(":");
      credentials.append(password);
      text.append("Authorization: Basic ");
      base64_encode_string_append(&text, credentials.text);
      text.append("\r\n");
    }
    text.append("Accept-Encoding: identity\r\n");
    if (expect_continue)
      text.append("Expect: 100-continue\r\n");
    // Setting close_after_receive makes message_complete close the connection once the answer has
    // been read.
    if (want_close || version_code < VORN_HTTP_VERSION_1_1 || force_http_1_0) {
      text.append("Connection: close\r\n");
      close_after_receive = 1;
    }
  } else if (want_close || version_code <= VORN_HTTP_VERSION_1_0 || force_http_1_0 || length < 0) {
    text.append("Connection: close\r\n");
    close_after_send = 1;
  }
}

// Queues only the request line and the Host line; the caller must follow with queue_head_end.
// sent_method is kept so that message_has_body sees an answer to HEAD as bodiless. A null or empty
// path becomes "/".
int vorn_http_data_processor_oline::start_request(const char* method, const char* host, const char* path,
                                                  int escape_path)
{
  client_mode = 1;
  vorn_http_copy_cut(sent_method, VORN_HTTP_WORD_SIZE, method);
  if (!path || !*path)
    path = "/";
  vorn_fixed_string text;
  text.append(method);
  text.append(" ");
  if (escape_path)
    append_escaped_path(text, path);
  else
    vorn_http_append_one_line(text, path);
  text.append(" ");
  text.append(version_text());
  text.append("\r\nHost: ");
  vorn_http_append_one_line(text, host);
  text.append("\r\n");
  queue_message(text);
  return 1;
}

// The caller's own header lines, already in text, come first, then the framing and cookie headers,
// then the blank line that ends the head, all queued as one block.
void vorn_http_data_processor_oline::queue_head_end(vorn_fixed_string& text, int is_request, int body_length)
{
  append_common_headers(text, is_request, body_length);
  append_set_cookie_headers(text);
  text.append("\r\n");
  queue_message(text);
}

int vorn_http_data_processor_oline::start_http_GET(const char* host, const char* path)
{
  if (!check_idle("start_http_GET"))
    return 0;
  // Only GET escapes its path; HEAD and POST append it as given, with line ends dropped.
  start_request("GET", host, path, 1);
  vorn_fixed_string text;
  queue_head_end(text, 1, 0);
  return 1;
}

int vorn_http_data_processor_oline::start_http_HEAD(const char* host, const char* path)
{
  if (!check_idle("start_http_HEAD"))
    return 0;
  start_request("HEAD", host, path, 0);
  vorn_fixed_string text;
  queue_head_end(text, 1, 0);
  return 1;
}

int vorn_http_data_processor_oline::start_http_POST(const char* host, const char* path, int content_type,
                                                    int body_length)
{
  if (!check_idle("start_http_POST"))
    return 0;
  start_request("POST", host, path, 0);
  vorn_fixed_string text;
  text.append("Content-Type: ");
  text.append(vorn_http_content_type_name(content_type));
  text.append("; charset=utf-8\r\n");
  queue_head_end(text, 1, body_length);
  // Set after the head is queued, then the body is pulled at once. The call's result is
  // fill_content_body's, so a callback that fails or writes out of range fails the POST.
  body_bytes_to_send = body_length;
  return fill_content_body();
}

int vorn_http_data_processor_oline::send_response(int status_code, int content_type, int body_length,
                                                  const char* reason_text)
{
  if (!check_idle("send_response"))
    return 0;
  vorn_fixed_string text;
  text.append(version_text());
  vorn_http_append_int(text, " %d ", status_code);
  vorn_http_append_one_line(text, reason_text);
  text.append("\r\nContent-Type: ");
  text.append(vorn_http_content_type_name(content_type));
  text.append("; charset=utf-8\r\n");
  queue_head_end(text, 0, body_length);
  // An answer to HEAD keeps the length in its head but pulls no body.
  body_bytes_to_send = strcmp(received_method, "HEAD") == 0 ? 0 : body_length;
  return fill_content_body();
}

// Used for bodiless answers: Content-Length is 0, no Content-Type, no cookie headers. status_text
// follows the version directly, so it must begin with a blank: " 301 Moved Permanently" gives
// "HTTP/1.1 301 Moved Permanently".
int vorn_http_data_processor_oline::send_fixed_response(const char* operation, const char* status_text,
                                                        const char* location)
{
  if (!check_idle(operation))
    return 0;
  vorn_fixed_string text;
  text.append(version_text());
  vorn_http_append_one_line(text, status_text);
  text.append("\r\n");
  if (location) {
    text.append("Location: ");
    vorn_http_append_one_line(text, location);
    text.append("\r\n");
  }
  append_common_headers(text, 0, 0);
  text.append("\r\n");
  queue_message(text);
  return 1;
}

int vorn_http_data_processor_oline::send_response_301(const char* location)
{
  // A null location still sends a Location header, with an empty value.
  return send_fixed_response("send_response_301", " 301 Moved Permanently", location ? location : "");
}

namespace {

// A null or empty reason takes the fallback: send_response_400(nullptr) gives " 400 Bad request".
void status_with_reason(vorn_fixed_string& out, const char* code, const char* reason, const char* fallback)
{
  out.append(code);
  out.append(reason && *reason ? reason : fallback);
}

}  // namespace

int vorn_http_data_processor_oline::send_response_400(const char* reason_text)
{
  vorn_fixed_string status_text;
  status_with_reason(status_text, " 400 ", reason_text, "Bad request");
  return send_fixed_response("send_response_400", status_text.text, nullptr);
}

int vorn_http_data_processor_oline::send_response_413(const char* reason_text)
{
  vorn_fixed_string status_text;
  status_with_reason(status_text, " 413 ", reason_text, "Content Body Too Large");
  return send_fixed_response("send_response_413", status_text.text, nullptr);
}

int vorn_http_data_processor_oline::send_response_415(const char* reason_text)
{
  vorn_fixed_string status_text;
  status_with_reason(status_text, " 415 ", reason_text, "Content Body in Unsupported Format");
  return send_fixed_response("send_response_415", status_text.text, nullptr);
}

int vorn_http_data_processor_oline::send_response_501()
{
  return send_fixed_response("send_response_501", " 501 Unimplemented", nullptr);
}

int vorn_http_data_processor_oline::send_response_100()
{
  return send_fixed_response("send_response_100", " 100 continue", nullptr);
}

// Callback contract: the number of bytes written (0..room), 0 for nothing yet (fetch_outgoing_data
// asks again later), or -1 for the body's end; any other value fails. The loop keeps asking until
// the callback pauses, ends, or a known length is used up. In chunked mode each piece is framed:
// 8192 bytes go out as "2000\r\n", the data, then "\r\n".
int vorn_http_data_processor_oline::fill_content_body()
{
  if (body_bytes_to_send == 0)
    return 1;
  if (!body_data_callback) {
    log_string("Error in vorn_http_data_processor_oline::fill_content_body(), tx callback function was NULL.",
               VORN_LOG_ERROR, VORN_FAC_HTTP);
    return 0;
  }
  char piece[BODY_PIECE_SIZE];
  for (;;) {
    int room = BODY_PIECE_SIZE;
    // A known remainder of 300 gives room 300, so the callback cannot write past the declared
    // length; an unknown length (negative) always gets the full buffer.
    if (body_bytes_to_send > 0 && body_bytes_to_send < BODY_PIECE_SIZE)
      room = body_bytes_to_send;
    int written = body_data_callback(this, callback_context, piece, room);
    if (written < -1 || written > room)
      return 0;
    if (written == 0)
      return 1;
    if (written == -1) {
      // The end of the body. A known length must have been reached; an
      // unknown one ends here, and the callback is not asked again.
      int complete = body_bytes_to_send <= 0;
      if (chunked_output)
        queue_chunk_end();
      if (complete)
        body_bytes_to_send = 0;
      return complete;
    }
    if (chunked_output) {
      vorn_fixed_string size_line;
      vorn_http_append_int(size_line, "%x\r\n", written);
      output_queue.add_string(size_line.text);
      output_queue.add_block(piece, written);
      output_queue.add_string("\r\n");
    } else {
      output_queue.add_block(piece, written);
    }
    // Only a known length counts down; an unknown one loops on until the callback returns 0 or -1.
    if (body_bytes_to_send > 0) {
      body_bytes_to_send -= written;
      if (body_bytes_to_send == 0) {
        if (chunked_output)
          queue_chunk_end();
        return 1;
      }
    }
  }
}

// The owner's drain. It first tops up the queue from the body callback, then copies queued bytes
// out. Returns 0 when there is nothing to send, -1 once finished or on a failed fill.
int vorn_http_data_processor_oline::fetch_outgoing_data(char* buffer, int room)
{
  if (!buffer || room < 1 || finished)
    return -1;
  if (body_bytes_to_send != 0 && !fill_content_body())
    return -1;
  // A pending close waits until the queue is empty and no incoming body is still being read. After
  // a refused head (stop_after_message), this is also where the engine becomes finished, so that
  // later calls return -1.
  if (!in_body && output_queue.is_empty()) {
    if (close_after_send) {
      call_close();
      close_after_send = 0;
      close_after_receive = 0;
      want_close = 0;
      in_head = 0;
    }
    if (stop_after_message)
      finished = 1;
    return 0;
  }
  return output_queue.read_block(buffer, room);
}

void vorn_http_data_processor_oline::finish_outgoing_body()
{
  if (finished)
    return;
  if (chunked_output && body_bytes_to_send == 0)
    queue_chunk_end();
  // An incoming body that is still open is reported complete here, but only if at least one byte
  // of it arrived; an empty one is never reported.
  if (in_body && body_received > 0) {
    in_body = 0;
    in_head = 0;
    call_content_complete();
  }
}

// The HTTP engine's receiver: a state machine over the bytes the owner
// feeds in. The state (a head line, a header line held to see whether the
// next line folds onto it, a fold's blanks, one of four chunk states, a
// body of known length, a body that runs until the connection closes) picks
// the step that consumes the next bytes.

#include "vorn_hex_digit.h"
#include "vorn_http_data_processor_oline.h"
#include "vorn_http_text.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_net_log.h"

#include <climits>
#include <cstring>

namespace {

enum input_state_index {
  INPUT_HEAD = 0,
  // 1 to 4 are the chunk states themselves
  INPUT_KNOWN_LENGTH = 5,
  INPUT_UNTIL_CLOSE = 6,
  INPUT_HEAD_LINE_HELD = 7,
  INPUT_HEAD_FOLD_BLANKS = 8,
};

// The input state of each VORN_HTTP_HEAD_* state.
const int head_inputs[] = {INPUT_HEAD, INPUT_HEAD_LINE_HELD, INPUT_HEAD_FOLD_BLANKS};

int add_saturated(int total, int more) { return total > INT_MAX - more ? INT_MAX : total + more; }

// The chunk size of a size line: hex digits, as many leading zeros as the
// sender likes, then nothing, or blanks and nothing, or an extension after
// a ';' (ignored). Blanks may come before it. -1 for anything else, and for
// a size beyond an int: "5zzz" or "5 7" is no size of 5.
long long chunk_size_of(const char* line)
{
  while (vorn_http_is_blank(*line))
    ++line;
  if (vorn_hex_digit_value(static_cast<unsigned char>(*line)) < 0)
    return -1;
  long long size = 0;
  for (int digit; (digit = vorn_hex_digit_value(static_cast<unsigned char>(*line))) >= 0; ++line) {
    size = size * 16 + digit;
    if (size > INT_MAX)
      return -1;
  }
  while (vorn_http_is_blank(*line))
    ++line;
  return *line == 0 || *line == ';' ? size : -1;
}

}  // namespace

const vorn_http_data_processor_oline::input_step vorn_http_data_processor_oline::input_steps[] = {
  &vorn_http_data_processor_oline::step_head,          &vorn_http_data_processor_oline::step_chunk_size,
  &vorn_http_data_processor_oline::step_chunk_data,    &vorn_http_data_processor_oline::step_chunk_data_end,
  &vorn_http_data_processor_oline::step_chunk_trailer, &vorn_http_data_processor_oline::step_known_length,
  &vorn_http_data_processor_oline::step_until_close,   &vorn_http_data_processor_oline::step_head_line_held,
  &vorn_http_data_processor_oline::step_head_fold_blanks,
};

int vorn_http_data_processor_oline::input_state() const
{
  if (!in_body)
    return head_inputs[head_line_state];
  if (chunked_input && chunk_state >= VORN_HTTP_CHUNK_SIZE_LINE && chunk_state <= VORN_HTTP_CHUNK_TRAILER)
    return chunk_state;
  if (content_length >= 0)
    return INPUT_KNOWN_LENGTH;
  return INPUT_UNTIL_CLOSE;
}

int vorn_http_data_processor_oline::process_incoming_data(const char* bytes, int length)
{
  if (!bytes || length < 1)
    return -1;
  while (length > 0) {
    if (stop_after_message)
      return 0;
    int used = process_incoming_step(bytes, length);
    if (used < 0)
      return -1;
    bytes += used;
    length -= used;
  }
  return stop_after_message ? 0 : 1;
}

int vorn_http_data_processor_oline::process_incoming_step(const char* bytes, int length)
{
  if (!bytes || length < 1 || finished)
    return -1;
  if (stop_after_message)
    return length;
  return (this->*input_steps[input_state()])(bytes, length);
}

int vorn_http_data_processor_oline::fail()
{
  finished = 1;
  return -1;
}

void vorn_http_data_processor_oline::clear_line()
{
  line_length = 0;
  line_buffer[0] = 0;
  line_complete = 0;
  line_fault = VORN_HTTP_LINE_WHOLE;
}

int vorn_http_data_processor_oline::refuse_chunk_line(const char* kind)
{
  if (line_fault)
    log_line_fault(kind);
  else
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                  "Warning in vorn_http_data_processor_oline::process_incoming_data(), got bad %s: %s", kind,
                  vorn_log_quote(line_buffer, line_length).text());
  clear_line();
  return fail();
}

bool vorn_http_data_processor_oline::count_head_bytes(int used)
{
  head_bytes = add_saturated(head_bytes, used);
  if (head_bytes <= VORN_HTTP_HEAD_SIZE)
    return true;
  vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                "Warning in vorn_http_data_processor_oline::process_incoming_data(), got a message head longer "
                "than %d bytes, counting the interim answers before it.",
                VORN_HTTP_HEAD_SIZE);
  clear_line();
  return false;
}

int vorn_http_data_processor_oline::read_head_line()
{
  int result = VORN_HTTP_BAD_MESSAGE;
  if (line_fault) {
    log_line_fault("head line");
  } else if (in_head && vorn_http_is_blank(line_buffer[0])) {
    // Only a header line can be folded onto: the first line cannot.
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                  "Warning in vorn_http_data_processor_oline::header_line_parse(), got a folded line that "
                  "continues no header: %s",
                  vorn_log_quote(line_buffer, line_length).text());
  } else {
    result = header_line_parse();
  }
  clear_line();
  // A client ignores a bad header and gives up at a bad first line or
  // length, or a line that cannot be read whole; a server refuses a
  // request with any bad line.
  bool refused = client_mode ? result == VORN_HTTP_BAD_MESSAGE : result != VORN_HTTP_HEADER_ACCEPTED;
  return refused ? refuse_head() : 0;
}

int vorn_http_data_processor_oline::step_head(const char* bytes, int length)
{
  int used = take_line(bytes, length);
  if (!count_head_bytes(used))
    return refuse_head();
  if (!line_complete)
    return used;
  if (line_length > 0) {
    ++head_lines;
    // A header line waits for the first byte of the next: a blank or tab
    // there folds that line onto this one.
    if (in_head && !line_fault && !vorn_http_is_blank(line_buffer[0])) {
      line_complete = 0;
      head_line_state = VORN_HTTP_HEAD_LINE_HELD;
      return used;
    }
    return read_head_line() < 0 ? -1 : used;
  }
  clear_line();
  // Blank lines between messages carry nothing.
  if (!in_head)
    return used;
  return end_of_head() < 0 ? -1 : used;
}

int vorn_http_data_processor_oline::step_head_line_held(const char* bytes, int)
{
  if (!vorn_http_is_blank(static_cast<unsigned char>(bytes[0]))) {
    // Not folded: the held line is whole, and this byte starts the next.
    head_line_state = VORN_HTTP_HEAD_READING_LINE;
    return read_head_line();
  }
  // A fold: the line end and the blanks and tabs on both sides of it stand
  // for one blank of the line.
  while (line_length > 0 && vorn_http_is_blank(line_buffer[line_length - 1]))
    line_buffer[--line_length] = 0;
  if (line_length == VORN_HTTP_LINE_SIZE - 1) {
    line_fault = VORN_HTTP_LINE_TOO_LONG;
    head_line_state = VORN_HTTP_HEAD_READING_LINE;
    return read_head_line();
  }
  line_buffer[line_length++] = ' ';
  line_buffer[line_length] = 0;
  head_line_state = VORN_HTTP_HEAD_FOLD_BLANKS;
  return count_head_bytes(1) ? 1 : refuse_head();
}

int vorn_http_data_processor_oline::step_head_fold_blanks(const char* bytes, int length)
{
  int used = 0;
  while (used < length && vorn_http_is_blank(static_cast<unsigned char>(bytes[used])))
    ++used;
  // The first other byte goes on with the line (or ends it).
  if (used < length)
    head_line_state = VORN_HTTP_HEAD_READING_LINE;
  return count_head_bytes(used) ? used : refuse_head();
}

int vorn_http_data_processor_oline::refuse_head()
{
  if (client_mode)
    return fail();
  if (!send_response_400("Bad Request"))
    return fail();
  close_after_send = 1;
  stop_after_message = 1;
  return 0;
}

int vorn_http_data_processor_oline::end_of_head()
{
  ++head_lines;
  int is_response = status > 0;
  if (client_mode ? !is_response : is_response)
    return fail();
  if (interim_head) {
    // Nothing of an interim answer reaches the owner: the next status line
    // starts the answer again, and its head counts on from this one's bytes.
    reset_message();
    return 0;
  }
  head_bytes = 0;
  // A transfer coding overrides any Content-Length: the body then ends
  // where the coding (chunked) or the connection says, and a length given
  // beside it is no bound of the body.
  if (transfer_coded())
    content_length = -1;
  int has_body = message_has_body();
  if (has_body) {
    in_body = 1;
    body_received = 0;
  }
  if (!headers_complete())
    return fail();
  if (finished)
    return 0;
  if (has_body) {
    in_head = 0;
    return 0;
  }
  return message_complete();
}

int vorn_http_data_processor_oline::message_complete()
{
  in_head = 0;
  in_body = 0;
  if (!call_content_complete())
    return fail();
  if (finished)
    return 0;
  if (close_after_receive) {
    call_close();
    close_after_send = 0;
    close_after_receive = 0;
    want_close = 0;
    in_head = 0;
  }
  return 0;
}

int vorn_http_data_processor_oline::step_chunk_size(const char* bytes, int length)
{
  int used = take_line(bytes, length);
  if (!line_complete)
    return used;
  long long size = line_fault ? -1 : chunk_size_of(line_buffer);
  if (size < 0)
    return refuse_chunk_line("chunk size line");
  clear_line();
  if (size > 0) {
    chunk_remaining = static_cast<int>(size);
    chunk_state = VORN_HTTP_CHUNK_DATA;
  } else {
    chunk_state = VORN_HTTP_CHUNK_TRAILER;
  }
  return used;
}

int vorn_http_data_processor_oline::step_chunk_data(const char* bytes, int length)
{
  int piece = length < chunk_remaining ? length : chunk_remaining;
  if (!call_content_data(bytes, piece))
    return fail();
  if (finished)
    return 0;
  chunk_remaining -= piece;
  body_received = add_saturated(body_received, piece);
  if (chunk_remaining == 0)
    chunk_state = VORN_HTTP_CHUNK_DATA_END;
  return piece;
}

int vorn_http_data_processor_oline::step_chunk_data_end(const char* bytes, int length)
{
  int used = take_line(bytes, length);
  if (!line_complete)
    return used;
  if (line_length != 0)
    return refuse_chunk_line("line after chunk data");
  clear_line();
  chunk_state = VORN_HTTP_CHUNK_SIZE_LINE;
  return used;
}

int vorn_http_data_processor_oline::step_chunk_trailer(const char* bytes, int length)
{
  int used = take_line(bytes, length);
  if (!line_complete)
    return used;
  // Trailer fields are not used, but they are read as strictly as the
  // head's: one that cannot be read whole leaves the message's end unknown.
  if (line_fault)
    return refuse_chunk_line("trailer line");
  int empty = line_length == 0;
  clear_line();
  if (!empty)
    return used;
  if (message_complete() < 0)
    return -1;
  return used;
}

int vorn_http_data_processor_oline::step_known_length(const char* bytes, int length)
{
  int wanted = content_length - body_received;
  int piece = length < wanted ? length : wanted;
  if (!call_content_data(bytes, piece))
    return fail();
  if (finished)
    return 0;
  body_received += piece;
  if (body_received >= content_length && message_complete() < 0)
    return -1;
  return piece;
}

int vorn_http_data_processor_oline::step_until_close(const char* bytes, int length)
{
  if (!call_content_data(bytes, length))
    return fail();
  if (finished)
    return 0;
  body_received = add_saturated(body_received, length);
  return length;
}

// Any coding but one chunked refuses the head (header_transfer_encoding),
// so a message read on is either chunked or has no transfer coding.
int vorn_http_data_processor_oline::transfer_coded() const { return chunked_input; }

int vorn_http_data_processor_oline::message_has_body() const
{
  if (status > 0) {
    if (vorn_http_is_informational(status) || status == 204 || status == 304)
      return 0;
    if (strcmp(sent_method, "HEAD") == 0)
      return 0;
  }
  if (transfer_coded())
    return 1;
  if (content_length > 0)
    return 1;
  if (content_length == 0)
    return 0;
  return status > 0 ? 1 : 0;
}

int vorn_http_data_processor_oline::headers_complete()
{
  if (status == 0 && version_code == VORN_HTTP_VERSION_1_1 && !force_http_1_0 &&
      (strcmp(received_method, "PUT") == 0 || strcmp(received_method, "POST") == 0 || expect_100_received)) {
    if (!send_response_100())
      return 0;
  }
  if (!head_complete_callback)
    return 0;
  return head_complete_callback(this, callback_context);
}

void vorn_http_data_processor_oline::call_close()
{
  if (close_callback)
    close_callback(this, callback_context);
}

int vorn_http_data_processor_oline::call_content_data(const char* data, int length)
{
  if (!content_data_callback)
    return 0;
  return content_data_callback(this, callback_context, data, length);
}

int vorn_http_data_processor_oline::call_content_complete()
{
  if (!content_complete_callback)
    return 0;
  return content_complete_callback(this, callback_context);
}

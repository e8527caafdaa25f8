// Set-up, per-message reset and teardown of the HTTP engine.

#include "vorn_http_data_processor_oline.h"
#include "vorn_http_text.h"
#include "vorn_log.h"

#include <cstring>

// Sets what clear() leaves alone: callbacks, credentials, cookie prefix, the queue's limit and the
// first line. Then it runs clear(), which frees the cookie lists and empties the queue, so init
// must come before any other call.
void vorn_http_data_processor_oline::init()
{
  line_buffer[0] = 0;
  line_length = 0;
  line_fault = VORN_HTTP_LINE_WHOLE;
  first_line[0] = 0;
  first_line_length = 0;
  callback_context = nullptr;
  close_callback = nullptr;
  head_complete_callback = nullptr;
  content_complete_callback = nullptr;
  content_data_callback = nullptr;
  body_data_callback = nullptr;
  user[0] = 0;
  password[0] = 0;
  cookie_prefix[0] = 0;
  output_queue.chunk_limit = VORN_QUEUE_NO_LIMIT;
  clear();
}

// Connection-wide reset. It keeps the callbacks and credentials that init set, so one engine can
// serve a new connection; per-message fields go through reset_message.
void vorn_http_data_processor_oline::clear()
{
  expect_continue = 0;
  force_http_1_0 = 0;
  allow_chunked_output = 0;
  finished = 0;
  stop_after_message = 0;
  client_mode = 0;
  body_bytes_to_send = 0;
  close_after_send = 0;
  close_after_receive = 0;
  want_close = 0;
  in_body = 0;
  body_received = 0;
  sent_method[0] = 0;
  line_buffer[0] = 0;
  line_length = 0;
  line_complete = 0;
  line_fault = VORN_HTTP_LINE_WHOLE;
  previous_character = 0;
  head_bytes = 0;
  reset_message();
  // Dropping the heads alone would leak every record on the lists.
  vorn_http_cookie::free_list(&incoming_cookies);
  vorn_http_cookie::free_list(&outgoing_cookies);
  output_queue.clear();
}

// content_length -1 means no length was given. chunk_state 0 is none of the chunk states 1 to 4,
// so input_state picks no chunk step. head_bytes is not touched, so an interim answer's bytes
// still count toward the next head's limit.
void vorn_http_data_processor_oline::reset_message()
{
  chunked_output = 0;
  chunked_input = 0;
  chunk_state = 0;
  chunk_remaining = 0;
  version_word[0] = 0;
  version_code = VORN_HTTP_VERSION_OTHER;
  expect_100_received = 0;
  content_type_text[0] = 0;
  content_type_code = 0;
  status = 0;
  reason[0] = 0;
  received_method[0] = 0;
  request_host[0] = 0;
  request_path[0] = 0;
  request_query[0] = 0;
  content_length = -1;
  head_lines = 0;
  in_head = 0;
  head_line_state = VORN_HTTP_HEAD_READING_LINE;
  interim_head = 0;
  first_line[0] = 0;
  first_line_length = 0;
}

// Unlike clear(), which only empties the queue, this releases its storage.
void vorn_http_data_processor_oline::destroy()
{
  vorn_http_cookie::free_list(&incoming_cookies);
  vorn_http_cookie::free_list(&outgoing_cookies);
  output_queue.release();
}

// Null becomes empty. An overlong value is still stored, cut to VORN_HTTP_AUTH_SIZE - 1 bytes, but
// the result is 0. An overlong user is logged in full; a password never is.
int vorn_http_data_processor_oline::set_basic_auth(const char* new_user, const char* new_password)
{
  int result = 1;
  if (!new_user)
    new_user = "";
  if (!new_password)
    new_password = "";
  if (strlen(new_user) > VORN_HTTP_AUTH_SIZE - 1) {
    log_string(new_user, VORN_LOG_ERROR, VORN_FAC_HTTP);
    result = 0;
  }
  if (strlen(new_password) > VORN_HTTP_AUTH_SIZE - 1) {
    // A password never goes to the log, not even a cut one.
    log_string("Error in vorn_http_data_processor_oline::set_basic_auth(), password longer than 63 characters.",
               VORN_LOG_ERROR, VORN_FAC_HTTP);
    result = 0;
  }
  vorn_http_copy_cut(user, VORN_HTTP_AUTH_SIZE, new_user);
  vorn_http_copy_cut(password, VORN_HTTP_AUTH_SIZE, new_password);
  return result;
}

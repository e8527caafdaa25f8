#pragma once
// A transport-free HTTP/1.0 and HTTP/1.1 message engine for either side of a
// connection. The owner feeds it received bytes (process_incoming_data) and
// drains the bytes it wants sent (fetch_outgoing_data); the engine parses
// heads and bodies (Content-Length, chunked, or until the connection closes),
// writes requests and responses, and reports through five callbacks. It never
// touches a socket: its close callback asks the owner to close.
//
// Threads: an engine belongs to one thread at a time. It owns its output
// queue and both cookie lists (destroy frees them); it never owns the
// callback context.

#include "vorn_http_cookie.h"
#include "vorn_socket_data_queue.h"

class vorn_http_data_processor_oline;

typedef void (*vorn_http_close_callback)(vorn_http_data_processor_oline* engine, void* context);
// Head complete and content complete: 0 fails the exchange.
typedef int (*vorn_http_event_callback)(vorn_http_data_processor_oline* engine, void* context);
// A piece of the received body: 0 fails the exchange.
typedef int (*vorn_http_content_data_callback)(vorn_http_data_processor_oline* engine, void* context,
                                               const char* data, int length);
// Fills the outgoing body: bytes written (at most room), 0 none ready now,
// -1 the end of the body, below -1 an error.
typedef int (*vorn_http_body_data_callback)(vorn_http_data_processor_oline* engine, void* context,
                                            char* buffer, int room);

enum {
  VORN_HTTP_LINE_SIZE = 6000,
  VORN_HTTP_WORD_SIZE = 32,
  VORN_HTTP_TEXT_SIZE = 256,
  VORN_HTTP_CONTENT_TYPE_SIZE = 64,
  VORN_HTTP_AUTH_SIZE = 64,
  // Cookies taken from received headers; a peer cannot grow the list further.
  VORN_HTTP_MAX_INCOMING_COOKIES = 100,
  // Bytes of one message's head, counted together with the interim (1xx)
  // answers and blank lines read before it: a peer sending header lines or
  // interim answers without end is given up.
  VORN_HTTP_HEAD_SIZE = 65536,
};

// The informational class (100 to 199): an interim answer, with no body,
// that comes before the final one, as many times as the server likes. (101,
// a switch of protocols, is refused: the engine never asks for one.)
inline bool vorn_http_is_informational(int status) { return status >= 100 && status <= 199; }

// Version codes of the last first line.
enum {
  VORN_HTTP_VERSION_BELOW_1 = 0,
  VORN_HTTP_VERSION_1_0 = 10,
  VORN_HTTP_VERSION_1_1 = 11,
  VORN_HTTP_VERSION_OTHER = 20,
};

// States of a chunked body being received.
enum {
  VORN_HTTP_CHUNK_SIZE_LINE = 1,
  VORN_HTTP_CHUNK_DATA = 2,
  VORN_HTTP_CHUNK_DATA_END = 3,
  VORN_HTTP_CHUNK_TRAILER = 4,
};

// Why take_line could not read a line whole: it ran past the line bound
// (the line ends there), it holds a NUL, which no line of a message may
// carry and which would cut its text short for every reader after it, or
// it holds a CR not followed by a line feed (the line ends after the CR).
enum {
  VORN_HTTP_LINE_WHOLE = 0,
  VORN_HTTP_LINE_TOO_LONG = 1,
  VORN_HTTP_LINE_WITH_NUL = 2,
  VORN_HTTP_LINE_WITH_BARE_CR = 3,
};

// Where the head's reader stands. A header line may go on over the lines
// after it (each starting with a blank or tab), so a complete one is held
// until the next line's first byte shows whether it is folded; a fold's
// blanks and tabs are then passed over before the line goes on.
enum {
  VORN_HTTP_HEAD_READING_LINE = 0,
  VORN_HTTP_HEAD_LINE_HELD = 1,
  VORN_HTTP_HEAD_FOLD_BLANKS = 2,
};

// Results of header_line_parse.
enum {
  VORN_HTTP_HEADER_ACCEPTED = 0,
  VORN_HTTP_BAD_MESSAGE = 1,
  VORN_HTTP_BAD_HEADER = 2,
};

class vorn_http_data_processor_oline {
public:
  // Options and flags (0 or 1).
  int expect_continue;
  int force_http_1_0;
  int allow_chunked_output;
  int finished;
  int stop_after_message;
  int client_mode;
  int body_bytes_to_send;  // 0 none; negative: the body callback says when it ends
  int close_after_send;
  int close_after_receive;
  int want_close;
  int chunked_output;
  int chunked_input;
  int chunk_state;
  int chunk_remaining;
  int in_body;
  int body_received;
  char sent_method[VORN_HTTP_WORD_SIZE];
  char line_buffer[VORN_HTTP_LINE_SIZE];
  int line_length;
  int line_complete;
  int line_fault;  // VORN_HTTP_LINE_*, for the line in line_buffer
  int previous_character;
  char version_word[VORN_HTTP_WORD_SIZE];
  int version_code;
  int expect_100_received;
  char content_type_text[VORN_HTTP_CONTENT_TYPE_SIZE];
  int content_type_code;
  int status;
  char reason[VORN_HTTP_TEXT_SIZE];
  char received_method[VORN_HTTP_WORD_SIZE];
  char request_host[VORN_HTTP_TEXT_SIZE];
  char request_path[VORN_HTTP_TEXT_SIZE];
  char request_query[VORN_HTTP_TEXT_SIZE];
  int content_length;
  int head_lines;
  int in_head;
  int head_line_state;  // VORN_HTTP_HEAD_*
  // The head being read is an interim answer's: its header lines are
  // dropped with it, and the final answer's head follows.
  int interim_head;
  // Head bytes read since the last message ended; see VORN_HTTP_HEAD_SIZE.
  int head_bytes;
  char first_line[VORN_HTTP_LINE_SIZE];
  int first_line_length;
  void* callback_context;
  vorn_http_close_callback close_callback;
  vorn_http_event_callback head_complete_callback;
  vorn_http_event_callback content_complete_callback;
  vorn_http_content_data_callback content_data_callback;
  vorn_http_body_data_callback body_data_callback;
  char user[VORN_HTTP_AUTH_SIZE];
  char password[VORN_HTTP_AUTH_SIZE];
  char cookie_prefix[VORN_HTTP_COOKIE_PREFIX_SIZE];
  vorn_http_cookie* incoming_cookies = nullptr;
  vorn_http_cookie* outgoing_cookies = nullptr;
  vorn_socket_data_queue output_queue;

  vorn_http_data_processor_oline() { init(); }
  ~vorn_http_data_processor_oline() { destroy(); }
  vorn_http_data_processor_oline(const vorn_http_data_processor_oline&) = delete;
  vorn_http_data_processor_oline& operator=(const vorn_http_data_processor_oline&) = delete;

  // Set-up and teardown.
  void init();
  void clear();
  void reset_message();
  void destroy();
  int set_basic_auth(const char* new_user, const char* new_password);

  // Input: 1 all consumed, 0 the engine has stopped, -1 error.
  int process_incoming_data(const char* bytes, int length);
  // Consumes a prefix and returns its length, or -1 on error.
  int process_incoming_step(const char* bytes, int length);

  // Output; each returns 1 when the message was queued, 0 when refused.
  int start_http_GET(const char* host, const char* path);
  int start_http_HEAD(const char* host, const char* path);
  int start_http_POST(const char* host, const char* path, int content_type, int body_length);
  int send_response(int status_code, int content_type, int body_length, const char* reason_text);
  int send_response_301(const char* location);
  int send_response_400(const char* reason_text);
  int send_response_413(const char* reason_text);
  int send_response_415(const char* reason_text);
  int send_response_501();
  int send_response_100();
  // Bytes to send now, 0 none, -1 error.
  int fetch_outgoing_data(char* buffer, int room);
  void finish_outgoing_body();

  // Cookies (the lists are the engine's).
  int add_or_update_cookie(vorn_http_cookie** list, const char* name, const char* value, const char* domain,
                           int max_age, int secure);
  void add_outgoing_cookie(const char* name, const char* value, const char* domain, int max_age, int secure);
  void add_outgoing_cookie_domain(const char* name, const char* domain);
  void add_incoming_cookie(const char* name, const char* value);
  const char* find_incoming_cookie(const char* name) const;
  const char* find_outgoing_cookie(const char* name) const;
  void remove_incoming_cookie(const char* name);
  int parse_cookie_header(const char* text);
  void append_set_cookie_headers(vorn_fixed_string& text) const;

  // Internal operations, public so that tests and fuzzers reach them.
  int check_idle(const char* operation);
  const char* version_text() const;
  void append_common_headers(vorn_fixed_string& text, int is_request, int length);
  int fill_content_body();
  int take_line(const char* bytes, int length);
  int parse_request_line();
  int parse_status_line();
  int header_line_parse();
  int try_extract_http_version_number(const char* text);
  int transfer_coded() const;
  int message_has_body() const;
  int headers_complete();

private:
  typedef int (vorn_http_data_processor_oline::*input_step)(const char* bytes, int length);
  static const input_step input_steps[];
  int input_state() const;
  int step_head(const char* bytes, int length);
  int step_head_line_held(const char* bytes, int length);
  int step_head_fold_blanks(const char* bytes, int length);
  // Adds bytes read to the head's count: false, the head refused, past
  // VORN_HTTP_HEAD_SIZE.
  bool count_head_bytes(int used);
  // Reads the complete head line in line_buffer and clears it: 0 when the
  // head goes on, else what refuse_head returns.
  int read_head_line();
  int step_chunk_size(const char* bytes, int length);
  int step_chunk_data(const char* bytes, int length);
  int step_chunk_data_end(const char* bytes, int length);
  int step_chunk_trailer(const char* bytes, int length);
  int step_known_length(const char* bytes, int length);
  int step_until_close(const char* bytes, int length);
  int end_of_head();
  int message_complete();
  int fail();
  // A head that cannot be read: a client's exchange fails; a server answers
  // 400 and reads nothing more.
  int refuse_head();
  // Logs, quoted, the line take_line could not read whole (kind: what line
  // it is) and why.
  void log_line_fault(const char* kind);
  // A line of a chunked body that is not what the body allows there: the
  // body's end is unknown. Logs it quoted, clears it and fails.
  int refuse_chunk_line(const char* kind);
  void clear_line();
  void queue_message(const vorn_fixed_string& text);
  // Ends a message head begun in `text` (common headers, cookies, the empty
  // line) and queues it.
  void queue_head_end(vorn_fixed_string& text, int is_request, int body_length);
  int start_request(const char* method, const char* host, const char* path, int escape_path);
  int send_fixed_response(const char* operation, const char* status_text, const char* location);
  void queue_chunk_end();

  // Forwarders to the callbacks that are set.
  void call_close();
  int call_content_data(const char* data, int length);
  int call_content_complete();
};

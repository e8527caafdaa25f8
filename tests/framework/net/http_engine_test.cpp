/*
 * Tests for vorn_http_data_processor_oline, an HTTP/1.x engine that is fed bytes and reports
 * through callbacks. Input goes in through process_incoming_data, head, data, completion and close
 * events come out through callbacks on callback_context, and the bytes the engine writes are
 * pulled with fetch_outgoing_data. engine_recorder wires every callback to counters and a body
 * string and serves an outgoing body. A table of raw answers is fed to an engine that has sent a
 * GET, both whole and one byte per call. Further tests check the warnings logged, the request
 * writers, request reading and 400 answers, responses, and helper functions.
 */
#include "log_capture.h"
#include "quoted_server_text.h"
#include "text_occurrences.h"
#include "vorn_http_content_type.h"
#include "vorn_http_data_processor_oline.h"
#include "vorn_http_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Records what an engine reports, and answers its callbacks.
struct engine_recorder {
  // Each recorder owns its engine, and the constructor points every callback's context at this
  // recorder.
  vorn_http_data_processor_oline engine;
  std::string body;
  int data_calls = 0;
  int empty_data_calls = 0;  // a piece of no bytes is never handed on
  int head_calls = 0;
  int complete_calls = 0;
  int close_calls = 0;
  std::string outgoing_body;  // served by the body callback
  // Index of the next byte of outgoing_body the body callback hands out.
  size_t outgoing_position = 0;

  // Every callback that returns a value returns 1, so the engine is never refused unless a test
  // swaps a callback out.
  engine_recorder()
  {
    engine.callback_context = this;
    engine.close_callback = [](vorn_http_data_processor_oline*, void* self) {
      ++static_cast<engine_recorder*>(self)->close_calls;
    };
    engine.head_complete_callback = [](vorn_http_data_processor_oline*, void* self) {
      ++static_cast<engine_recorder*>(self)->head_calls;
      return 1;
    };
    engine.content_complete_callback = [](vorn_http_data_processor_oline*, void* self) {
      ++static_cast<engine_recorder*>(self)->complete_calls;
      return 1;
    };
    engine.content_data_callback = [](vorn_http_data_processor_oline*, void* self, const char* data, int length) {
      auto* r = static_cast<engine_recorder*>(self);
      // A negative length appends nothing, so a cast to size_t can never ask for a huge append.
      r->body.append(data, static_cast<size_t>(length < 0 ? 0 : length));
      ++r->data_calls;
      // Counts calls with no bytes; every table row expects 0 of them.
      if (length < 1)
        ++r->empty_data_calls;
      return 1;
    };
    // Copies as much of the rest as fits in room, then returns -1 once nothing is left. For
    // "hello" and room 100 the first call gives 5 and the next gives -1; an empty outgoing_body
    // gives -1 at once.
    engine.body_data_callback = [](vorn_http_data_processor_oline*, void* self, char* buffer, int room) {
      auto* r = static_cast<engine_recorder*>(self);
      if (r->outgoing_position >= r->outgoing_body.size())
        return -1;
      size_t n = std::min(static_cast<size_t>(room), r->outgoing_body.size() - r->outgoing_position);
      r->outgoing_body.copy(buffer, n, r->outgoing_position);
      r->outgoing_position += n;
      return static_cast<int>(n);
    };
  }

  // Feeds everything at once, or one byte per call; the worst result.
  int feed(const std::string& bytes, bool byte_by_byte = false)
  {
    // Fed whole, the engine's own result is returned.
    if (!byte_by_byte)
      return engine.process_incoming_data(bytes.data(), static_cast<int>(bytes.size()));
    int result = 1;
    for (char c : bytes) {
      // Byte by byte, the first negative result ends the feed with -1; otherwise the last call's
      // result is returned, so a 0 from an earlier byte is not kept.
      int r = engine.process_incoming_data(&c, 1);
      if (r < 0)
        return -1;
      result = r;
    }
    return result;
  }

  // Pulls the engine's output 100 bytes at a time until fetch_outgoing_data gives 0 or less.
  std::string drain()
  {
    std::string out;
    char buffer[100];
    int n;
    while ((n = engine.fetch_outgoing_data(buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<size_t>(n));
    return out;
  }

  // A client engine that has sent a GET (so it expects a response).
  void start_client()
  {
    // A fatal assertion in a void method returns only from it. drain throws away the GET so that
    // later drains see only newer output.
    ASSERT_EQ(engine.start_http_GET("host", "/file"), 1);
    drain();
  }
};

// A table row: the name shown in test names, the raw bytes fed after the GET, the expected feed
// result, the body handed on, and the expected counts of completion and close calls.
struct response_case {
  const char* name;
  std::string input;
  int result;
  const char* body;
  int complete_calls;
  int close_calls;
};

// A row is named by its name in a failure message, not dumped as bytes.
void PrintTo(const response_case& c, std::ostream* out) { *out << c.name; }

// A one-byte string holding NUL; a NUL written inside a string literal would end the text when
// that literal is turned into a std::string, so rows splice this in instead.
const std::string nul(1, '\0');

// 25 bytes, so 3000 of them make 75000 bytes of interim heads, over the 65536-byte head bound.
const std::string continue_100 = "HTTP/1.1 100 Continue\r\n\r\n";
// A whole final answer, placed after interim or refused heads to show whether the engine reads on
// to it.
const std::string ok_hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";

// Interim answers, then a final head and the body "hi": the heads are
// head_bytes bytes in all.
std::string answer_with_heads_of(size_t head_bytes)
{
  const std::string final_head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n";
  const std::string interim = "HTTP/1.1 100 Continue\r\nX-Pad: ";  // then the padding and "\r\n\r\n"
  const size_t least = interim.size() + 4;
  std::string out;
  for (size_t left = head_bytes - final_head.size(); left > 0;) {
    // Taking the whole rest once fewer than 8000 bytes remain keeps the last piece at 4000 bytes
    // or more, so it always has room for its 34 fixed bytes.
    size_t size = left >= 2 * 4000 ? 4000 : left;
    out += interim + std::string(size - least, 'p') + "\r\n\r\n";
    left -= size;
  }
  return out + final_head + "hi";
}

// The same, with the final head's length folded onto a second line: the
// fold's line end, tab and blank count among the head's bytes.
std::string answer_with_folded_heads_of(size_t head_bytes)
{
  std::string out = answer_with_heads_of(head_bytes - 3);
  return out.replace(out.rfind("Content-Length: 2"), 17, "Content-Length:\r\n\t 2");
}

// Used by the bound rows: 33000 copies of "\r\n" are 66000 bytes, so blank lines before an answer
// count toward the 65536-byte head bound.
std::string repeated(const std::string& text, int times)
{
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// The result is 1 for an answer read or still waiting for more, and -1 for a refused one. A row
// with result 1 and no completion either reads its body to the close or still waits for bytes; a
// refused row may still list body bytes handed on before the fault. "X-Pad: " is 7 bytes, so 5999
// - 7 padding bytes make a line of 5999, the line bound. A folded line counts as joined, with its
// first part, one blank and the rest. The final head over the bound is 17 + 11 × 5999 = 66006
// bytes.
const response_case response_cases[] = {
  {"content_length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 1, "hello", 1, 0},
  {"reason_of_several_words", "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno", 1, "no", 1, 0},
  {"chunked_with_extensions",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n", 1,
   "helloabc", 1, 0},
  {"chunked_with_trailer", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX-Sum: 1\r\n\r\n", 1,
   "hi", 1, 0},
  {"chunked_wins_over_length",
   "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", 1, "hi", 1, 0},
  // The one transfer coding read is a single chunked: any other, or chunked
  // with another or twice (on one line or two), or any coding in an
  // HTTP/1.0 answer, leaves a body that is not the resource, and the
  // answer is refused, whatever length is given beside it.
  {"other_coding_beside_a_zero_length",
   "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nTransfer-Encoding: gzip\r\n\r\nabc", -1, "", 0, 0},
  {"other_coding_beside_a_short_length",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding:x-private\r\nContent-Length:2\r\n\r\nabcdef", -1, "", 0, 0},
  {"other_coding_beside_the_whole_length",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 6\r\n\r\nabcdef", -1, "", 0, 0},
  {"chunked_then_another_coding",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n2\r\nhi\r\n0\r\n\r\n", -1, "", 0, 0},
  {"another_coding_then_chunked",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", -1, "", 0, 0},
  {"chunked_on_two_lines",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n",
   -1, "", 0, 0},
  {"chunked_twice_on_one_line",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked,chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", -1, "", 0, 0},
  {"chunked_then_another_coding_on_a_second_line",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n2\r\nhi\r\n0\r\n\r\n", -1,
   "", 0, 0},
  {"chunked_with_a_parameter",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked;q=1\r\n\r\n2\r\nhi\r\n0\r\n\r\n", -1, "", 0, 0},
  {"identity_coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0,
   0},
  {"no_coding_named", "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0, 0},
  {"commas_and_no_coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: , ,\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0,
   0},
  {"chunked_in_an_http_1_0_answer",
   "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", -1, "", 0, 0},
  {"chunked_in_an_http_1_0_answer_beside_a_length",
   "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\nhi", -1, "", 0, 0},
  // Coding names are read without case; empty list elements name none.
  {"chunked_in_capitals", "HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\n\r\n2\r\nhi\r\n0\r\n\r\n", 1, "hi",
   1, 0},
  {"chunked_then_an_empty_element", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked,\r\n\r\n2\r\nhi\r\n0\r\n\r\n", 1,
   "hi", 1, 0},
  {"chunked_among_empty_elements",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: , chunked ,\r\n\r\n2\r\nhi\r\n0\r\n\r\n", 1, "hi", 1, 0},
  // No white space may stand between a header's name and its colon: the
  // answer is refused, never read without that header.
  {"blank_before_a_length_colon", "HTTP/1.1 200 OK\r\nContent-Length :5\r\n\r\nhello", -1, "", 0, 0},
  {"tab_before_a_coding_colon",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding\t: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", -1, "", 0, 0},
  {"blank_before_an_unknown_headers_colon", "HTTP/1.1 200 OK\r\nX-Note : a\r\nContent-Length: 2\r\n\r\nhi", -1,
   "", 0, 0},
  {"blank_before_a_colon_in_an_interim_head", "HTTP/1.1 103 Early Hints\r\nLink : </a.css>\r\n\r\n" + ok_hello, -1,
   "", 0, 0},
  {"blank_before_a_later_colon_of_the_value", "HTTP/1.1 200 OK\r\nX-Note: a :b\r\nContent-Length: 2\r\n\r\nhi", 1,
   "hi", 1, 0},
  // A header line is a name, a colon and a value, the name one token: a
  // line without a colon, or with an empty name or one holding another
  // byte, is no header to pass over, and the answer is refused.
  {"no_colon_in_a_length_line", "HTTP/1.1 200 OK\r\nContent-Length 5\r\n\r\nhello", -1, "", 0, 0},
  {"line_of_one_word", "HTTP/1.1 200 OK\r\ngarbage\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0, 0},
  {"empty_name", "HTTP/1.1 200 OK\r\n: 5\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0, 0},
  {"colon_alone", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n:\r\n\r\nhi", -1, "", 0, 0},
  {"blank_inside_a_length_name", "HTTP/1.1 200 OK\r\nCon tent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"separator_in_a_name", "HTTP/1.1 200 OK\r\nX-Note/1: a\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0, 0},
  {"name_folded_over_two_lines", "HTTP/1.1 200 OK\r\nX-\r\n Note: a\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0,
   0},
  {"no_colon_in_an_interim_head", "HTTP/1.1 103 Early Hints\r\nLink </a.css>\r\n\r\n" + ok_hello, -1, "", 0, 0},
  {"empty_name_in_an_interim_head", "HTTP/1.1 100 Continue\r\n: x\r\n\r\n" + ok_hello, -1, "", 0, 0},
  {"every_token_character_in_a_name",
   "HTTP/1.1 200 OK\r\n!#$%&'*+-.^_`|~09azAZ: a\r\nContent-Length: 2\r\n\r\nhi", 1, "hi", 1, 0},
  {"name_of_one_character", "HTTP/1.1 200 OK\r\nX:\r\nContent-Length: 2\r\n\r\nhi", 1, "hi", 1, 0},
  {"colons_in_the_value", "HTTP/1.1 200 OK\r\nX-Note: a:b ::\r\nContent-Length: 2\r\n\r\nhi", 1, "hi", 1, 0},
  // A line starting with a blank or tab continues the header line before
  // it, joined to it with a blank; it is never a header of its own.
  {"folded_length_value", "HTTP/1.1 200 OK\r\nContent-Length:\r\n 5\r\n\r\nhello", 1, "hello", 1, 0},
  {"folded_line_is_no_header_of_its_own",
   "HTTP/1.1 200 OK\r\nX-Note: a\r\n Content-Length: 5\r\n\r\nhelloworld", 1, "helloworld", 0, 0},
  {"folded_over_three_lines_of_blanks_and_tabs",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n\t chunked\r\n \t\r\n\r\n2\r\nhi\r\n0\r\n\r\n", 1, "hi", 1, 0},
  {"folded_with_bare_line_feeds", "HTTP/1.1 200 OK\nContent-Length:\n\t5\n\nhello", 1, "hello", 1, 0},
  {"folded_connection_words", "HTTP/1.1 200 OK\r\nConnection: keep-alive,\r\n close\r\nContent-Length: 1\r\n\r\nx",
   1, "x", 1, 1},
  {"folded_second_coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked,\r\n gzip\r\n\r\n2\r\nhi\r\n0\r\n\r\n",
   -1, "", 0, 0},
  {"folded_line_in_an_interim_head", "HTTP/1.1 103 Early Hints\r\nLink: </a.css>;\r\n rel=preload\r\n\r\n" + ok_hello,
   1, "hello", 1, 0},
  {"folded_line_at_its_bound",
   "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(3000, 'p') + "\r\n " + std::string(5999 - 7 - 3000 - 1, 'q') +
       "\r\nContent-Length: 2\r\n\r\nhi",
   1, "hi", 1, 0},
  {"folded_line_over_its_bound",
   "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(3000, 'p') + "\r\n " + std::string(6000 - 7 - 3000 - 1, 'q') +
       "\r\nContent-Length: 2\r\n\r\nhi",
   -1, "", 0, 0},
  {"fold_at_the_bound", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(5999 - 7, 'p') + "\r\n q\r\nContent-Length: 2\r\n\r\nhi",
   -1, "", 0, 0},
  // A blank-started line right after the first line continues no header.
  {"blank_started_line_after_the_status_line", "HTTP/1.1 200 OK\r\n Content-Length: 2\r\n\r\nhi", -1, "", 0, 0},
  {"read_to_close", "HTTP/1.0 200 OK\r\n\r\nabcdef", 1, "abcdef", 0, 0},
  {"bare_line_feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", 1, "hi", 1, 0},
  // A CR ends a line only with the line feed after it, whether or not the
  // two came in one piece: a bare one anywhere in the head, or in a
  // chunked body's lines, refuses the answer.
  {"line_feed_carriage_return_pairs", "HTTP/1.1 200 OK\n\rContent-Length: 2\n\r\n\rhi", -1, "", 0, 0},
  {"bare_carriage_return_alone_on_a_line", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\rWRONGBYTES0123456789", -1,
   "", 0, 0},
  {"bare_carriage_return_inside_a_value", "HTTP/1.1 200 OK\r\nX-Note: a\rContent-Length: 2\r\n\r\nhi", -1, "", 0,
   0},
  {"bare_carriage_return_before_the_blank_line", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\r\nhi", -1, "", 0,
   0},
  {"bare_carriage_return_ending_the_status_line", "HTTP/1.1 200 OK\rContent-Length: 2\r\n\r\nhi", -1, "", 0, 0},
  {"bare_carriage_return_in_an_interim_head", "HTTP/1.1 103 Early Hints\r\nLink: a\r\n\r" + ok_hello, -1, "", 0,
   0},
  {"bare_carriage_return_after_a_chunk_size",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\rhi\r\n0\r\n\r\n", -1, "", 0, 0},
  {"bare_carriage_return_after_chunk_data",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r0\r\n\r\n", -1, "hi", 0, 0},
  {"bare_carriage_return_in_a_trailer_line",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX: a\rb\r\n\r\n", -1, "hi", 0, 0},
  {"carriage_returns_doubled_before_line_feeds", "HTTP/1.1 200 OK\r\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0,
   0},
  {"no_content_has_no_body", "HTTP/1.1 204 No Content\r\n\r\n", 1, "", 1, 0},
  {"zero_length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 1, "", 1, 0},
  {"connection_close_among_words",
   "HTTP/1.1 200 OK\r\nConnection: keep-alive, close\r\nContent-Length: 1\r\n\r\nx", 1, "x", 1, 1},
  {"bad_header_ignored_by_client", "HTTP/1.1 200 OK\r\nContent-Type:\r\nExpect: nothing\r\nContent-Length: 1\r\n\r\nx", 1,
   "x", 1, 0},
  {"short_body_waits_for_more", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 1, "abc", 0, 0},
  {"status_not_a_number", "HTTP/1.1 abc OK\r\n\r\n", -1, "", 0, 0},
  {"status_zero", "HTTP/1.1 0 OK\r\n\r\n", -1, "", 0, 0},
  {"request_instead_of_response", "GET / HTTP/1.1\r\n\r\n", -1, "", 0, 0},
  {"negative_content_length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", -1, "", 0, 0},
  {"content_length_not_a_number", "HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\n", -1, "", 0, 0},
  {"content_length_beyond_int", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", -1, "", 0, 0},
  // Content-Length is digits only; a list or a repeat of one value counts once.
  {"content_length_with_blanks_around", "HTTP/1.1 200 OK\r\nContent-Length: \t 5 \t\r\n\r\nhello", 1, "hello", 1, 0},
  {"content_length_with_leading_zeros", "HTTP/1.1 200 OK\r\nContent-Length: 005\r\n\r\nhello", 1, "hello", 1, 0},
  {"content_length_list_of_one_value", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5,5\r\n\r\nhello", 1, "hello", 1, 0},
  {"content_length_repeated_alike", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nhello", 1,
   "hello", 1, 0},
  {"content_length_with_plus", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_with_a_tail", "HTTP/1.1 200 OK\r\nContent-Length: 5abc\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_with_exponent", "HTTP/1.1 200 OK\r\nContent-Length: 5e0\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_in_hex", "HTTP/1.1 200 OK\r\nContent-Length: 0x5\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_minus_zero", "HTTP/1.1 200 OK\r\nContent-Length: -0\r\n\r\n", -1, "", 0, 0},
  {"content_length_two_words", "HTTP/1.1 200 OK\r\nContent-Length: 5 5\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_empty", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_commas_only", "HTTP/1.1 200 OK\r\nContent-Length: ,\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_list_of_two_values", "HTTP/1.1 200 OK\r\nContent-Length: 5, 4\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_repeated_unlike", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 4\r\n\r\nhello", -1,
   "", 0, 0},
  // The blanks and tabs around a header's value are optional on both sides.
  {"content_length_without_a_blank", "HTTP/1.1 200 OK\r\nContent-Length:5\r\n\r\nhello", 1, "hello", 1, 0},
  {"content_length_between_tabs_without_a_blank_before",
   "HTTP/1.1 200 OK\r\ncontent-length:\t5 \t\r\n\r\nhello", 1, "hello", 1, 0},
  {"content_length_without_a_blank_repeated_alike",
   "HTTP/1.1 200 OK\r\nContent-Length:5\r\nContent-Length: 5\r\n\r\nhello", 1, "hello", 1, 0},
  {"content_length_without_a_blank_unlike_the_first",
   "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length:4\r\n\r\nhello", -1, "", 0, 0},
  {"content_length_without_a_blank_not_a_number", "HTTP/1.1 200 OK\r\nContent-Length:5abc\r\n\r\nhello", -1, "",
   0, 0},
  {"chunked_without_a_blank", "HTTP/1.1 200 OK\r\nTransfer-Encoding:chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", 1,
   "hi", 1, 0},
  {"chunked_between_blanks_and_tabs",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: \t chunked\t \r\n\r\n2\r\nhi\r\n0\r\n\r\n", 1, "hi", 1, 0},
  {"connection_close_without_a_blank", "HTTP/1.1 200 OK\r\nConnection:close\r\nContent-Length:1\r\n\r\nx", 1,
   "x", 1, 1},
  // A longer name is another header, whatever it starts with.
  {"a_longer_name_is_not_the_length",
   "HTTP/1.1 200 OK\r\nContent-Length-Note:5\r\nContent-Lengths: 5\r\n\r\nhelloworld", 1, "helloworld", 0, 0},
  // The status code is three digits.
  {"status_with_a_tail", "HTTP/1.1 200abc OK\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"status_of_four_digits", "HTTP/1.1 2000 OK\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"status_of_two_digits", "HTTP/1.1 20 OK\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"status_with_plus", "HTTP/1.1 +200 OK\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  // The reason phrase may be empty, and the blank before it left out; it
  // holds blanks, tabs, visible characters and bytes above 127, and no other
  // control byte.
  {"status_line_with_an_empty_reason", "HTTP/1.1 200 \r\nContent-Length: 5\r\n\r\nhello", 1, "hello", 1, 0},
  {"status_line_without_the_blank_before_the_reason", "HTTP/1.1 200\r\nContent-Length: 5\r\n\r\nhello", 1, "hello",
   1, 0},
  {"status_line_without_a_reason_read_to_close", "HTTP/1.1 200\r\n\r\nabc", 1, "abc", 0, 0},
  {"reason_with_tabs_and_bytes_above_127", "HTTP/1.1 200 O\tK \xc3\xa9\xff\r\nContent-Length: 5\r\n\r\nhello", 1,
   "hello", 1, 0},
  {"reason_with_a_control_byte", "HTTP/1.1 200 O\x01K\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"reason_with_an_escape_sequence", "HTTP/1.1 200 \x1b[2J\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"reason_with_a_delete", "HTTP/1.1 200 OK\x7f\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"status_line_of_the_version_alone", "HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"status_line_of_the_version_and_a_blank", "HTTP/1.1 \r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"status_below_the_classes", "HTTP/1.1 099 OK\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  {"status_above_the_classes", "HTTP/1.1 600 OK\r\nContent-Length: 5\r\n\r\nhello", -1, "", 0, 0},
  // Interim answers (1xx) before the final one are read and dropped, their
  // header lines unused; a switch of protocols is no interim answer.
  {"interim_continue_then_the_answer", continue_100 + ok_hello, 1, "hello", 1, 0},
  {"two_interim_answers_then_the_answer",
   continue_100 + "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n\r\n" + ok_hello, 1, "hello", 1,
   0},
  {"interim_answer_header_lines_unused",
   "HTTP/1.1 103 Early Hints\r\nConnection: close\r\nContent-Length: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
       ok_hello,
   1, "hello", 1, 0},
  {"interim_answer_without_a_reason", "HTTP/1.1 100\r\n\r\nHTTP/1.1 200 \r\nContent-Length: 5\r\n\r\nhello", 1,
   "hello", 1, 0},
  {"interim_answer_then_an_answer_without_a_body", continue_100 + "HTTP/1.1 204 No Content\r\n\r\n", 1, "", 1, 0},
  {"switching_protocols_refused",
   "HTTP/1.1 101 Switching Protocols\r\nUpgrade: other\r\nConnection: Upgrade\r\n\r\n" + ok_hello, -1, "", 0, 0},
  {"interim_answer_then_nothing", continue_100, 1, "", 0, 0},
  {"interim_answer_then_a_cut_head", continue_100 + "HTTP/1.1 200 OK\r\nContent-Le", 1, "", 0, 0},
  {"interim_answer_then_a_cut_body", continue_100 + "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 1, "abc", 0,
   0},
  {"interim_status_of_four_digits", "HTTP/1.1 1000 Continue\r\n\r\n" + ok_hello, -1, "", 0, 0},
  {"interim_status_of_two_digits", continue_100 + "HTTP/1.1 10 Continue\r\n\r\n" + ok_hello, -1, "", 0, 0},
  {"interim_status_with_a_letter", "HTTP/1.1 1x0 Continue\r\n\r\n" + ok_hello, -1, "", 0, 0},
  {"nul_in_an_interim_header_line", "HTTP/1.1 103 Early Hints\r\nLink: a" + nul + "b\r\n\r\n" + ok_hello, -1, "", 0,
   0},
  {"request_after_an_interim_answer", continue_100 + "GET / HTTP/1.1\r\n\r\n", -1, "", 0, 0},
  // The heads of one answer, its interim answers' and blank lines included,
  // are 65536 bytes at most: endless ones are given up.
  {"heads_at_their_bound", answer_with_heads_of(65536), 1, "hi", 1, 0},
  {"heads_over_their_bound", answer_with_heads_of(65537), -1, "", 0, 0},
  {"heads_with_a_fold_at_their_bound", answer_with_folded_heads_of(65536), 1, "hi", 1, 0},
  {"heads_with_a_fold_over_their_bound", answer_with_folded_heads_of(65537), -1, "", 0, 0},
  {"endless_interim_answers", repeated(continue_100, 3000) + ok_hello, -1, "", 0, 0},
  {"endless_blank_lines_before_the_answer", repeated("\r\n", 33000) + ok_hello, -1, "", 0, 0},
  {"final_head_over_the_bound",
   "HTTP/1.1 200 OK\r\n" + repeated("X-Pad: " + std::string(5990, 'p') + "\r\n", 11) + "Content-Length: 5\r\n\r\nhello",
   -1, "", 0, 0},
  {"chunk_size_not_hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", -1, "", 0, 0},
  {"chunk_size_beyond_int", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffff\r\n", -1, "", 0, 0},
  {"chunk_data_longer_than_its_size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhiX\r\n", -1, "hi",
   0, 0},
  // A line is read whole or the message is refused: a line cut at the
  // bound, or cut at a NUL by whoever reads it next, is not the line sent.
  {"head_line_at_its_bound", "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(5999 - 7, 'p') + "\r\nContent-Length: 2\r\n\r\nhi",
   1, "hi", 1, 0},
  {"head_line_over_its_bound",
   "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(6000 - 7, 'p') + "\r\nContent-Length: 2\r\n\r\nhi", -1, "", 0, 0},
  {"status_line_over_its_bound", "HTTP/1.1 200 " + std::string(6000 - 13, 'r') + "\r\nContent-Length: 2\r\n\r\nhi",
   -1, "", 0, 0},
  {"second_length_past_the_bound",
   "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 5" + std::string(6000, ' ') + "7\r\n\r\n0123456", -1, "",
   0, 0},
  {"nul_in_a_length_line", "HTTP/1.1 200 OK\r\nContent-Length: 1" + nul + "0\r\n\r\n0123456789", -1, "", 0, 0},
  {"nul_in_an_unknown_header_line",
   "HTTP/1.1 200 OK\r\nX-Note: a" + nul + "b\r\nContent-Length: 1\r\n\r\nx", -1, "", 0, 0},
  {"nul_in_the_status_line", "HTTP/1.1 200 O" + nul + "K\r\nContent-Length: 1\r\n\r\nx", -1, "", 0, 0},
  // A chunk size is hex digits, any number of leading zeros, then blanks,
  // an extension or the line's end.
  {"chunk_size_with_twenty_leading_zeros",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n000000000000000000005\r\nhello\r\n0\r\n\r\n", 1, "hello",
   1, 0},
  {"chunk_size_with_a_hundred_leading_zeros",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(100, '0') + "A\r\n0123456789\r\n0\r\n\r\n", 1,
   "0123456789", 1, 0},
  {"chunk_size_with_blanks_then_extension",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5 \t;ext\r\nhello\r\n0 \r\n\r\n", 1, "hello", 1, 0},
  {"chunk_size_with_a_tail", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5zzz\r\nhello\r\n0\r\n\r\n", -1, "",
   0, 0},
  {"chunk_size_then_blanks_then_digits",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5 7\r\nhello\r\n0\r\n\r\n", -1, "", 0, 0},
  {"chunk_size_with_a_sign", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n+5\r\nhello\r\n0\r\n\r\n", -1, "", 0,
   0},
  {"chunk_size_only_an_extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n;ext\r\n", -1, "", 0, 0},
  {"chunk_size_empty", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n", -1, "", 0, 0},
  {"chunk_size_far_beyond_any_integer",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1" + std::string(40, '0') + "\r\n", -1, "", 0, 0},
  {"chunk_size_the_largest_int_waits_for_its_data",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n00007fffffff\r\nabc", 1, "abc", 0, 0},
  {"chunk_size_just_beyond_int", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\n", -1, "", 0, 0},
  {"nul_in_a_chunk_size_line",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5" + nul + "\r\nhello\r\n0\r\n\r\n", -1, "", 0, 0},
  {"chunk_size_line_over_its_bound",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;" + std::string(6000, 'x') + "\r\nhello\r\n0\r\n\r\n", -1, "",
   0, 0},
  {"nul_in_a_trailer_line",
   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\nX: " + nul + "\r\n\r\n", -1, "hi", 0, 0},
};

// Each row runs twice, whole and one byte per call, so a result that depended on where the input
// is cut would fail one of the two.
class response_parsing : public ::testing::TestWithParam<std::tuple<response_case, bool>> {};

// The engine reads answers only after it has sent a request, hence start_client. A refused answer
// must also leave finished set, so later input is not read.
TEST_P(response_parsing, gives_the_expected_body_and_events)
{
  const response_case& c = std::get<0>(GetParam());
  bool byte_by_byte = std::get<1>(GetParam());
  engine_recorder r;
  r.start_client();
  EXPECT_EQ(r.feed(c.input, byte_by_byte), c.result);
  EXPECT_EQ(r.body, c.body);
  EXPECT_EQ(r.complete_calls, c.complete_calls);
  EXPECT_EQ(r.close_calls, c.close_calls);
  EXPECT_EQ(r.empty_data_calls, 0);
  if (c.result < 0) {
    EXPECT_EQ(r.engine.finished, 1);
  }
}

// Test names join the row name with _whole or _byte_by_byte, so row names must stay valid
// identifiers without spaces.
INSTANTIATE_TEST_SUITE_P(table, response_parsing,
                         ::testing::Combine(::testing::ValuesIn(response_cases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<response_parsing::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_byte_by_byte" : "_whole");
                         });

// Head and body in one input: the body goes out in a single data call, then completion, and the
// status line's parts fill status, reason and version_code.
TEST(http_engine, content_length_body_in_the_same_input_is_one_data_call_then_complete)
{
  engine_recorder r;
  r.start_client();
  EXPECT_EQ(r.feed("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"), 1);
  EXPECT_EQ(r.data_calls, 1);
  EXPECT_EQ(r.head_calls, 1);
  EXPECT_EQ(r.complete_calls, 1);
  EXPECT_EQ(r.engine.status, 200);
  EXPECT_STREQ(r.engine.reason, "OK");
  EXPECT_EQ(r.engine.version_code, VORN_HTTP_VERSION_1_1);
}

// The owner hears of the final answer alone: its head, status and reason,
// nothing of the interim answers before it.
TEST(http_engine, interim_answers_reach_no_callback_and_leave_the_final_answers_fields)
{
  // The same checks run whole and byte by byte, as in the table.
  for (bool byte_by_byte : {false, true}) {
    SCOPED_TRACE(byte_by_byte ? "byte by byte" : "whole");
    engine_recorder r;
    r.start_client();
    // Two interim answers, the second with a Content-Type, reach no head callback.
    EXPECT_EQ(r.feed(continue_100 + "HTTP/1.1 103 Early Hints\r\nContent-Type: text/html\r\n\r\n", byte_by_byte), 1);
    EXPECT_EQ(r.head_calls, 0);
    // The final answer has an empty reason. content_type_text stays empty because the 103's
    // Content-Type is not kept, and first_line is the final answer's own.
    EXPECT_EQ(r.feed("HTTP/1.1 200 \r\nContent-Length: 2\r\n\r\nhi", byte_by_byte), 1);
    EXPECT_EQ(r.head_calls, 1);
    EXPECT_EQ(r.complete_calls, 1);
    EXPECT_EQ(r.engine.status, 200);
    EXPECT_STREQ(r.engine.reason, "");
    EXPECT_STREQ(r.engine.content_type_text, "");
    EXPECT_STREQ(r.engine.first_line, "HTTP/1.1 200 ");
  }
}

// A folded line's end and the blanks and tabs around it are one blank of
// the value.
TEST(http_engine, a_folded_line_is_joined_to_the_one_before_with_one_blank)
{
  // Also run byte by byte, where the fold can only be seen once the next line's first byte
  // arrives.
  for (bool byte_by_byte : {false, true}) {
    SCOPED_TRACE(byte_by_byte ? "byte by byte" : "whole");
    engine_recorder r;
    r.start_client();
    // "text/html; \t" ends its line, " \t charset=utf-8" folds onto it, and a line holding only a
    // tab follows. The blanks and tabs around the first fold become one blank, and the tab-only
    // line adds nothing to the value's end.
    EXPECT_EQ(r.feed("HTTP/1.1 200 OK\r\nContent-Type: text/html; \t\r\n \t charset=utf-8\r\n\t\r\n"
                     "Content-Length: 0\r\n\r\n",
                     byte_by_byte),
              1);
    EXPECT_EQ(r.complete_calls, 1);
    EXPECT_STREQ(r.engine.content_type_text, "text/html; charset=utf-8");
    // The joined value is also what the content type code is read from.
    EXPECT_EQ(r.engine.content_type_code, VORN_HTTP_TEXT_HTML);
  }
}

// A header's name is one token: letters, digits and !#$%&'*+-.^_`|~. Any
// other byte in it (a blank, a separator, a control byte, a byte above 127)
// refuses the answer, and draws a 400 for a request.
TEST(http_engine, a_header_name_holds_token_characters_only)
{
  const std::string token_characters =
      "!#$%&'*+-.^_`|~0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Each byte value from 1 to 255 is placed inside a name, once in an answer and once in a
  // request.
  for (int c = 1; c < 256; ++c) {
    // These end the line or the name.
    if (c == '\r' || c == '\n' || c == ':')
      continue;
    // Framed by X and Y, the byte sits inside the name, never at its start or end.
    const std::string name = std::string("X") + static_cast<char>(c) + "Y";
    SCOPED_TRACE(log_quoted(name));
    // token decides both expectations: read and completed, or refused in an answer and answered
    // with 400 in a request.
    const bool token = token_characters.find(static_cast<char>(c)) != std::string::npos;
    engine_recorder response;
    response.start_client();
    EXPECT_EQ(response.feed("HTTP/1.1 200 OK\r\n" + name + ": 1\r\nContent-Length: 2\r\n\r\nhi"), token ? 1 : -1);
    EXPECT_EQ(response.body, token ? "hi" : "");
    // A recorder that never sent a request reads a request as a server would.
    engine_recorder request;
    request.feed("GET / HTTP/1.1\r\n" + name + ": 1\r\n\r\n");
    EXPECT_EQ(request.complete_calls, token ? 1 : 0);
    // rfind with position 0 checks that the output starts with the 400 status line.
    EXPECT_EQ(request.drain().rfind("HTTP/1.1 400 Bad Request\r\n", 0) == 0, !token);
  }
}

TEST(http_engine, a_lone_line_feed_ends_its_line_only_when_the_next_byte_arrives)
{
  // After "\n\n" the 204 head is still not complete: the engine keeps the last byte in
  // previous_character and waits for the byte after it.
  engine_recorder r;
  r.start_client();
  EXPECT_EQ(r.feed("HTTP/1.1 204 No Content\n\n"), 1);
  EXPECT_EQ(r.complete_calls, 0);
  EXPECT_EQ(r.engine.previous_character, '\n');
}

TEST(http_engine, version_words)
{
  vorn_http_data_processor_oline engine;
  // HTTP/1.0 gives 10 and http/1.1 gives 11, so the word is read without case; HTTP/0.9 gives 0
  // and HTTP/2 gives 20.
  EXPECT_EQ(engine.try_extract_http_version_number("HTTP/1.0"), 10);
  EXPECT_EQ(engine.try_extract_http_version_number("http/1.1"), 11);
  EXPECT_EQ(engine.try_extract_http_version_number("HTTP/0.9"), 0);
  EXPECT_EQ(engine.try_extract_http_version_number("HTTP/2"), 20);
  log_capture log;
  // An unknown protocol word still gives 20, but with a warning quoting the word.
  EXPECT_EQ(engine.try_extract_http_version_number("SPDY/3"), 20);
  EXPECT_TRUE(log.contains("got bad http version 'SPDY/3'."));
}

// A head line is the peer's text: each warning that shows one quotes 200
// bytes of it and its whole length.
TEST(http_engine, head_lines_in_warnings_are_quoted_short)
{
  // A long peer text for values that make a header line bad; blanks serve where a value must be
  // empty.
  const std::string digits = numbered_text(5000);
  const std::string blanks(5000, ' ');
  const std::string head = "Warning in vorn_http_data_processor_oline::header_line_parse(), ";
  struct row {
    const char* what;
    bool request;  // the engine reads a request, not a response
    std::string line;
    std::string before, after;  // around the line's quote
  };
  const row rows[] = {
      {"status line", false, "HTTP/1.1 x" + digits, head + "failed to parse response line '", "'."},
      {"content length", false, "Content-Length: " + digits, head + "got bad content length, line: ", ""},
      {"content type", false, "Content-Type:" + blanks, head + "got bad content type line: ", ""},
      {"connection", false, "Connection:" + blanks, head + "got bad Connection: line: ", ""},
      {"connection word", false, "Connection: " + digits, head + "got questionable Connection: line: ", ""},
      {"expect", false, "Expect: " + digits, head + "got bad Expect: line: ", ""},
      {"transfer encoding", false, "Transfer-Encoding:" + blanks, head + "got bad transfer encoding line: ", ""},
      {"host", true, "Host:" + blanks, head + "got empty host line '", "'."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    engine_recorder recorder;
    // Response rows need a client that sent a GET; the host row feeds a request to a fresh engine.
    if (!r.request)
      recorder.start_client();
    log_capture log;
    const std::string first = r.request ? "GET / HTTP/1.1\r\n" : "HTTP/1.1 200 OK\r\n";
    // The status line row brings its own first line, so nothing is put before it.
    recorder.feed((r.line.rfind("HTTP/", 0) == 0 ? "" : first) + r.line + "\r\n\r\n");
    // The expected warning quotes the line with log_quoted; the log's newline after it shows the
    // warning ends there.
    EXPECT_TRUE(log.contains(r.before + log_quoted(r.line) + r.after + "\n")) << log.text().substr(0, 500);
    // Its first 201 bytes never appear, so nothing longer than the quote the existing comment
    // allows leaks into the log.
    EXPECT_FALSE(log.contains(r.line.substr(0, 201)));
  }
  log_capture log;
  vorn_http_data_processor_oline engine;
  // A bad version word is quoted the same way, here through the direct call rather than a fed
  // line.
  engine.try_extract_http_version_number(("SPDY/" + digits).c_str());
  EXPECT_TRUE(log.contains("got bad http version '" + log_quoted("SPDY/" + digits) + "'.\n")) << log.text();
}

// A line the engine cannot read whole, or a chunked body's line that is not
// what the body allows there, refuses the message with one warning that
// quotes the line as far as it was read.
TEST(http_engine, a_refused_line_is_one_quoted_warning)
{
  const std::string digits = numbered_text(7000);
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string take = "Warning in vorn_http_data_processor_oline::take_line(), got a ";
  const std::string body = "Warning in vorn_http_data_processor_oline::process_incoming_data(), got bad ";
  struct row {
    const char* what;
    std::string input;
    std::string logged;
  };
  // A line over the bound is quoted as far as it was read: "X-" plus 5997 digits, 5999 bytes,
  // before the refusal. Rows with NUL or a bare CR keep the bad byte inside the quote.
  const row rows[] = {
      {"head line over the bound", "HTTP/1.1 200 OK\r\nX-" + digits + "\r\n\r\n",
       take + "head line longer than 5999 bytes: " + log_quoted("X-" + digits.substr(0, 5997))},
      {"head line with a NUL", "HTTP/1.1 200 OK\r\nContent-Length: 1" + nul + "0\r\n\r\n",
       take + "head line holding a NUL: " + log_quoted("Content-Length: 1" + nul + "0")},
      {"chunk size with a tail", chunked + "5zzz\r\nhello\r\n", body + "chunk size line: " + log_quoted("5zzz")},
      {"chunk size line over the bound", chunked + "5;" + digits + "\r\n",
       take + "chunk size line longer than 5999 bytes: " + log_quoted("5;" + digits.substr(0, 5997))},
      {"chunk data longer than its size", chunked + "2\r\nhi\x1b[2J\r\n",
       body + "line after chunk data: " + log_quoted("\x1b[2J")},
      {"trailer line with a NUL", chunked + "0\r\nX: " + nul + "\r\n\r\n",
       take + "trailer line holding a NUL: " + log_quoted("X: " + nul)},
      {"head line with a bare CR", "HTTP/1.1 200 OK\r\nX-Note: a\rContent-Length: 2\r\n\r\nhi",
       take + "head line holding a CR not followed by a line feed: " + log_quoted("X-Note: a\r")},
      {"bare CR alone where the head ends", "HTTP/1.1 200 OK\r\n\rhi",
       take + "head line holding a CR not followed by a line feed: " + log_quoted("\r")},
      {"chunk size with a bare CR", chunked + "2\rhi\r\n",
       take + "chunk size line holding a CR not followed by a line feed: " + log_quoted("2\r")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    engine_recorder recorder;
    recorder.start_client();
    log_capture log;
    EXPECT_EQ(recorder.feed(r.input), -1);
    // The whole log is exactly this one warning line: no second warning follows the refusal.
    EXPECT_EQ(log.text(), r.logged + "\n");
  }
}

// A status line or head the engine refuses is one warning that says why,
// quoting the line it refused.
TEST(http_engine, a_refused_answer_is_one_warning)
{
  const std::string head = "Warning in vorn_http_data_processor_oline::header_line_parse(), ";
  struct row {
    const char* what;
    std::string input;
    std::string logged;
  };
  // These rows quote plain lines raw and lines holding control or non-ASCII bytes through
  // log_quoted. The head-bound row quotes nothing, and a folded coding is reported as its joined
  // line.
  const row rows[] = {
      {"switch of protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: other\r\n\r\n",
       head + "got a switch of protocols no request asked for: 'HTTP/1.1 101 Switching Protocols'."},
      {"control byte in the reason", "HTTP/1.1 200 \x1b[2J\r\n\r\n",
       head + "failed to parse response line '" + log_quoted("HTTP/1.1 200 \x1b[2J") + "'."},
      {"bad status in an interim answer", continue_100 + "HTTP/1.1 1000 Continue\r\n\r\n",
       head + "failed to parse response line 'HTTP/1.1 1000 Continue'."},
      {"coding after chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n",
       head + "got a transfer coding other than one chunked, line: Transfer-Encoding: chunked, gzip"},
      {"chunked on a second line",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n",
       head + "got a transfer coding other than one chunked, line: Transfer-Encoding: chunked"},
      {"coding folded onto a second line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked,  \r\n\t gzip\r\n\r\n",
       head + "got a transfer coding other than one chunked, line: Transfer-Encoding: chunked, gzip"},
      {"coding in an HTTP/1.0 answer", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
       head + "got a transfer coding in an HTTP/1.0 message, line: Transfer-Encoding: chunked"},
      {"no coding named", "HTTP/1.1 200 OK\r\nTransfer-Encoding: ,\r\n\r\n",
       head + "got bad transfer encoding line: Transfer-Encoding: ,"},
      {"blank before a colon", "HTTP/1.1 200 OK\r\nContent-Length :5\r\n\r\n",
       head + "got white space between a header's name and its colon, line: Content-Length :5"},
      {"no colon", "HTTP/1.1 200 OK\r\nContent-Length 5\x1b[2J\r\n\r\n",
       head + "got a header line with no colon, line: " + log_quoted("Content-Length 5\x1b[2J")},
      {"no colon in an interim answer", "HTTP/1.1 103 Early Hints\r\nLink\r\n\r\n",
       head + "got a header line with no colon, line: Link"},
      {"empty name", "HTTP/1.1 200 OK\r\n: 5\r\n\r\n",
       head + "got a header name that is empty or holds a byte no name may hold, line: : 5"},
      {"byte above 127 in a name", "HTTP/1.1 200 OK\r\nX-N\xc3\xb6te: a\r\n\r\n",
       head + "got a header name that is empty or holds a byte no name may hold, line: " +
           log_quoted("X-N\xc3\xb6te: a")},
      {"folded line after the status line", "HTTP/1.1 200 OK\r\n\tX: \x1b[2J\r\n\r\n",
       head + "got a folded line that continues no header: " + log_quoted("\tX: \x1b[2J")},
      {"heads over their bound", answer_with_heads_of(65537),
       "Warning in vorn_http_data_processor_oline::process_incoming_data(), got a message head longer than 65536 "
       "bytes, counting the interim answers before it."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    engine_recorder recorder;
    recorder.start_client();
    log_capture log;
    EXPECT_EQ(recorder.feed(r.input), -1);
    // Comparing the whole log shows that each refusal leaves a single warning.
    EXPECT_EQ(log.text(), r.logged + "\n");
  }
}

// A Connection: line of many words the engine does not know is one warning,
// and a "close" among them still counts.
TEST(http_engine, a_connection_line_of_unknown_words_is_warned_of_once)
{
  // 2000 copies of "x " make 4000 bytes, so the Connection line is 4017 bytes and stays within the
  // line bound.
  std::string words;
  for (int i = 0; i < 2000; ++i)
    words += "x ";
  engine_recorder r;
  r.start_client();
  log_capture log;
  r.feed("HTTP/1.1 200 OK\r\nConnection: " + words + "close\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(1, occurrences(log.text(), "got questionable Connection: line: "));
  // Unknown words are warned of once for the whole line, and the close after them still reaches
  // close_callback.
  EXPECT_EQ(1, r.close_calls);
}

// 5999 characters is the line bound: such a line is read whole (one longer
// is refused, in the table above), and its reason kept to its own bound.
TEST(http_engine, a_head_line_of_5999_characters_is_read_whole)
{
  engine_recorder r;
  r.start_client();
  // "HTTP/1.1 200 " is 13 bytes, so a 5986-byte reason makes the status line exactly 5999.
  std::string reason(5999 - 13, 'r');
  EXPECT_EQ(r.feed("HTTP/1.1 200 " + reason + "\r\nContent-Length: 0\r\n\r\n"), 1);
  EXPECT_EQ(r.engine.first_line_length, 5999);
  // reason keeps only its first 255 bytes, while first_line_length reports the full line.
  EXPECT_EQ(std::string(r.engine.reason), reason.substr(0, 255));
}

TEST(http_engine, a_head_complete_callback_refusing_fails_the_exchange)
{
  engine_recorder r;
  r.start_client();
  // Replaced after start_client, so only the answer's head meets the refusing callback.
  r.engine.head_complete_callback = [](vorn_http_data_processor_oline*, void*) { return 0; };
  EXPECT_EQ(r.feed("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx"), -1);
  EXPECT_EQ(r.body, "");
  // Once finished is set, any further input is refused with -1.
  EXPECT_EQ(r.feed("more"), -1) << "finished is final";
}

TEST(http_engine, content_types_by_their_first_part)
{
  // The first part of the value is read without case and ends at the semicolon; "text/htmlx" is
  // another type and gets the code 99.
  EXPECT_EQ(vorn_http_content_type_code("Text/HTML; charset=utf-8"), VORN_HTTP_TEXT_HTML);
  EXPECT_EQ(vorn_http_content_type_code("application/json"), VORN_HTTP_JSON);
  EXPECT_EQ(vorn_http_content_type_code("text/htmlx"), 99);
  // The other direction: a code number gives the type's name.
  EXPECT_STREQ(vorn_http_content_type_name(14), "application/octet-stream");
  EXPECT_STREQ(vorn_http_content_type_name(3), "binary/unknown");
}

// Writers

TEST(http_engine, get_escapes_its_path_and_head_copies_it)
{
  engine_recorder get;
  // The blank in the path becomes %20 and byte 0xe9 becomes %e9 in lowercase hex; a GET also sends
  // Content-Length: 0 and asks for the identity coding.
  ASSERT_EQ(get.engine.start_http_GET("example.org", "/a b/\xe9"), 1);
  EXPECT_EQ(get.drain(), "GET /a%20b/%e9 HTTP/1.1\r\nHost: example.org\r\nContent-Length: 0\r\n"
                         "Accept-Encoding: identity\r\n\r\n");
  // Starting a request puts the engine in client mode, so it reads what comes back as an answer.
  EXPECT_EQ(get.engine.client_mode, 1);

  engine_recorder head;
  // A null path is sent as "/".
  ASSERT_EQ(head.engine.start_http_HEAD("example.org", nullptr), 1);
  EXPECT_EQ(head.drain(), "HEAD / HTTP/1.1\r\nHost: example.org\r\nContent-Length: 0\r\n"
                          "Accept-Encoding: identity\r\n\r\n");
}

// A request's Host names the port, unless it is the scheme's own.
TEST(http_engine, the_host_field_names_a_port_other_than_the_schemes_own)
{
  struct row {
    int port;
    int tls;
    const char* field;
  } rows[] = {
      {80, 0, "example.org"},        {8080, 0, "example.org:8080"}, {443, 0, "example.org:443"},
      {443, 1, "example.org"},       {80, 1, "example.org:80"},     {8443, 1, "example.org:8443"},
      {65535, 0, "example.org:65535"}, {1, 0, "example.org:1"},
  };
  for (const row& r : rows) {
    vorn_fixed_string field;
    // Appends the Host value into field, which starts empty here, so field.text is the whole
    // result.
    vorn_http_append_host_field(field, "example.org", r.port, r.tls);
    EXPECT_STREQ(field.text, r.field) << r.port << (r.tls ? " with TLS" : "");
  }
}

TEST(http_engine, caller_text_cannot_add_header_lines)
{
  engine_recorder r;
  // Set before the start, want_close makes the request ask for Connection: close and sets
  // close_after_receive.
  r.engine.want_close = 1;
  // CR and LF are dropped from the host and the path, so their text stays on the Host and request
  // lines: "host\r\nX-Injected: 1" becomes "hostX-Injected: 1".
  ASSERT_EQ(r.engine.start_http_HEAD("host\r\nX-Injected: 1", "/p\r\nX-Other: 2"), 1);
  std::string out = r.drain();
  EXPECT_EQ(out.find("\r\nX-"), std::string::npos) << out;
  EXPECT_NE(out.find("Host: hostX-Injected: 1\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Connection: close\r\n"), std::string::npos);
  EXPECT_EQ(r.engine.close_after_receive, 1);
  // A closing exchange allows one request, so a second start on this engine fails with 0.
  EXPECT_EQ(r.engine.start_http_GET("host", "/again"), 0) << "one request per closing exchange";
}

TEST(http_engine, post_sends_its_body_with_length_or_chunked)
{
  engine_recorder plain;
  plain.outgoing_body = "a=1&b=2";
  // set_basic_auth stores the credentials; the request then carries the base64 form of "u:p".
  ASSERT_EQ(plain.engine.set_basic_auth("u", "p"), 1);
  // The declared length of 7 matches outgoing_body, and the body callback's bytes follow the head
  // in the output.
  ASSERT_EQ(plain.engine.start_http_POST("h", "/form", VORN_HTTP_FORM_URLENCODED, 7), 1);
  EXPECT_EQ(plain.drain(), "POST /form HTTP/1.1\r\nHost: h\r\n"
                           "Content-Type: application/x-www-form-urlencoded; charset=utf-8\r\n"
                           "Content-Length: 7\r\nAuthorization: Basic dTpw\r\nAccept-Encoding: identity\r\n\r\n"
                           "a=1&b=2");

  engine_recorder chunked;
  chunked.outgoing_body = "hello";
  // With a length of -1 and chunked output allowed, the body goes out chunked.
  chunked.engine.allow_chunked_output = 1;
  ASSERT_EQ(chunked.engine.start_http_POST("h", "/up", VORN_HTTP_TEXT_PLAIN, -1), 1);
  std::string out = chunked.drain();
  EXPECT_NE(out.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
  // The last 15 bytes are the single 5-byte chunk, its CR LF, and the closing zero chunk with the
  // blank line.
  EXPECT_EQ(out.substr(out.size() - 15), "5\r\nhello\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.engine.body_bytes_to_send, 0) << "the body callback is not asked again after its end";
}

TEST(http_engine, a_body_ending_before_its_length_fails)
{
  engine_recorder r;
  r.outgoing_body = "abc";
  // The body callback gives 3 bytes and then its end while 10 were declared, so the start fails
  // with 0 without any drain.
  EXPECT_EQ(r.engine.start_http_POST("h", "/", VORN_HTTP_TEXT_PLAIN, 10), 0);
}

TEST(http_engine, an_over_long_password_is_cut_and_never_logged)
{
  vorn_http_data_processor_oline engine;
  // 6 + 70 = 76 characters, past the 63 the engine keeps.
  std::string secret = "s3cr3t" + std::string(70, 'x');
  log_capture log;
  // The call reports 0 but keeps the first 63 characters, and the warning names the limit without
  // quoting the secret.
  EXPECT_EQ(engine.set_basic_auth("user", secret.c_str()), 0);
  EXPECT_EQ(std::string(engine.password), secret.substr(0, 63));
  EXPECT_FALSE(log.contains("s3cr3t"));
  EXPECT_TRUE(log.contains("password longer than 63 characters"));
}

// Server half

TEST(http_engine, request_line_gives_method_path_query_and_host)
{
  engine_recorder r;
  // Leading slashes are dropped from the path, which stops at '?'; the query is the rest, and Host
  // fills request_host.
  EXPECT_EQ(r.feed("GET //dir/file?x=1&y=2 HTTP/1.1\r\nHost: example\r\n\r\n"), 1);
  EXPECT_EQ(r.head_calls, 1);
  EXPECT_EQ(r.complete_calls, 1);
  EXPECT_STREQ(r.engine.received_method, "GET");
  EXPECT_STREQ(r.engine.request_path, "dir/file");
  EXPECT_STREQ(r.engine.request_query, "x=1&y=2");
  EXPECT_STREQ(r.engine.request_host, "example");

  // The blanks around the value are optional; its port is part of it.
  for (const char* line : {"Host:example:8080", "Host: \texample:8080 \t", "host:\texample:8080"}) {
    SCOPED_TRACE(line);
    engine_recorder spaced;
    EXPECT_EQ(spaced.feed(std::string("GET /p HTTP/1.1\r\n") + line + "\r\n\r\n"), 1);
    EXPECT_EQ(spaced.complete_calls, 1);
    EXPECT_STREQ(spaced.engine.request_host, "example:8080");
  }

  engine_recorder absolute;
  // The host and path come from an absolute URI; the path loses its leading slash, and HTTP/1.0
  // gives version_code 10.
  EXPECT_EQ(absolute.feed("GET http://h.org/p/q HTTP/1.0\r\nHost: h.org\r\n\r\n"), 1);
  EXPECT_STREQ(absolute.engine.request_host, "h.org");
  EXPECT_STREQ(absolute.engine.request_path, "p/q");
  EXPECT_EQ(absolute.engine.version_code, 10);
}

TEST(http_engine, a_bad_request_draws_a_400_and_the_engine_finishes_after_sending_it)
{
  // Bad request heads: a line that is no request line, a URI host unlike Host, bad or NUL-holding
  // lengths, a line and a head over their bounds, a blank before a colon, refused codings, a fold
  // after the request line, no colon, an empty or spaced name, and bare CRs.
  struct bad_request {
    std::string input;
  } cases[] = {
    {"GARBAGE\r\n"},
    {"GET http://a/p HTTP/1.1\r\nHost: b\r\n"},
    {"GET / HTTP/1.1\r\nContent-Length: x\r\n"},
    {"GET / HTTP/1.1\r\nContent-Length: 1" + nul + "0\r\n"},
    {"GET / HTTP/1.1\r\nX-Pad: " + std::string(6000, 'p') + "\r\n"},
    {"GET / HTTP/1.1\r\n" + repeated("X-Pad: " + std::string(5990, 'p') + "\r\n", 11)},
    {"GET / HTTP/1.1\r\nHost :x\r\n"},
    {"POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n"},
    {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"},
    {"POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n"},
    {"GET / HTTP/1.1\r\n X: 1\r\n"},
    {"GET / HTTP/1.1\r\nHost x\r\n"},
    {"GET / HTTP/1.1\r\n: x\r\n"},
    {"GET / HTTP/1.1\r\nHo st: x\r\n"},
    {"GET / HTTP/1.1\rHost: x\r\n"},
    {"GET / HTTP/1.1\r\nX-Note: a\rb\r\n"},
    {"GET / HTTP/1.1\r\n\r"},
  };
  for (const bad_request& c : cases) {
    SCOPED_TRACE(log_quoted(c.input));
    engine_recorder r;
    // A header line is read once the next line's first byte shows that it
    // is not folded: the blank line that ends the head.
    EXPECT_EQ(r.feed(c.input + "\r\n"), 0);
    // After the 400, feed keeps returning 0 and the bytes are not read as a new request.
    EXPECT_EQ(r.feed("ignored bytes"), 0);
    // An HTTP/1.0 peer is told that the connection closes.
    const bool old_peer = c.input.find(" HTTP/1.0\r\n") != std::string::npos;
    // The 400 carries no body. Connection: close is added only when the request line named
    // HTTP/1.0.
    EXPECT_EQ(r.drain(), std::string("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n") +
                             (old_peer ? "Connection: close\r\n" : "") + "\r\n");
    // The engine closes the exchange itself and marks itself finished.
    EXPECT_EQ(r.close_calls, 1);
    EXPECT_EQ(r.engine.finished, 1);
  }
}

// The head bound is per message: requests one after another on a
// connection, each under it, are all read however much they add up to.
TEST(http_engine, each_message_head_has_its_own_bound)
{
  // Each request is 16 + 6 × 5999 + 2 = 36012 bytes, so three make 108036 bytes, over 65536 in
  // all, but each head is within the bound.
  const std::string request = "GET / HTTP/1.1\r\n" + repeated("X-Pad: " + std::string(5990, 'p') + "\r\n", 6) + "\r\n";
  for (bool byte_by_byte : {false, true}) {
    SCOPED_TRACE(byte_by_byte ? "byte by byte" : "whole");
    engine_recorder r;
    EXPECT_EQ(r.feed(request + request + request, byte_by_byte), 1);
    EXPECT_EQ(r.complete_calls, 3);
    // A GET with no body draws no output of its own, and no 400.
    EXPECT_EQ(r.drain(), "");
  }
}

TEST(http_engine, post_request_gets_100_continue_and_its_body)
{
  engine_recorder r;
  // For a POST with a body the engine queues its own 100 continue, in lowercase as shown, and
  // hands on the 3 body bytes.
  EXPECT_EQ(r.feed("POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"), 1);
  EXPECT_EQ(r.body, "abc");
  EXPECT_EQ(r.complete_calls, 1);
  EXPECT_EQ(r.drain(), "HTTP/1.1 100 continue\r\nContent-Length: 0\r\n\r\n");
}

TEST(http_engine, chunked_request_body_is_read_and_its_head_unfolded)
{
  for (bool byte_by_byte : {false, true}) {
    SCOPED_TRACE(byte_by_byte ? "byte by byte" : "whole");
    engine_recorder r;
    // An empty Host value folded onto " example" reads as "example" once the blank before it is
    // trimmed, and the chunked body is read after it.
    EXPECT_EQ(r.feed("POST /x HTTP/1.1\r\nHost:\r\n example\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "3\r\nabc\r\n0\r\n\r\n",
                     byte_by_byte),
              1);
    EXPECT_EQ(r.body, "abc");
    EXPECT_EQ(r.complete_calls, 1);
    EXPECT_STREQ(r.engine.request_host, "example");
  }
}

TEST(http_engine, response_chunked_to_a_1_1_peer_and_closing_for_a_1_0_peer)
{
  engine_recorder r;
  // With chunked output allowed, a 1.1 peer gets a chunked body even though send_response was
  // given a length of 5, and the connection stays open.
  r.engine.allow_chunked_output = 1;
  ASSERT_EQ(r.feed("GET / HTTP/1.1\r\n\r\n"), 1);
  r.outgoing_body = "hello";
  ASSERT_EQ(r.engine.send_response(200, VORN_HTTP_TEXT_PLAIN, 5, "OK"), 1);
  EXPECT_EQ(r.drain(), "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
  EXPECT_EQ(r.close_calls, 0);

  engine_recorder old;
  ASSERT_EQ(old.feed("GET / HTTP/1.0\r\n\r\n"), 1);
  // A 1.0 peer gets Connection: close and a close call; CR and LF in the Location text are
  // dropped, as in requests.
  ASSERT_EQ(old.engine.send_response_301("http://elsewhere/\r\nX: 1"), 1);
  EXPECT_EQ(old.drain(), "HTTP/1.1 301 Moved Permanently\r\nLocation: http://elsewhere/X: 1\r\n"
                         "Content-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(old.close_calls, 1);
}

TEST(http_engine, head_request_gets_the_head_without_the_body)
{
  engine_recorder r;
  ASSERT_EQ(r.feed("HEAD / HTTP/1.1\r\n\r\n"), 1);
  r.outgoing_body = "never";
  // The head of an answer to HEAD still names the body's length, but the body callback's bytes are
  // never sent.
  ASSERT_EQ(r.engine.send_response(200, VORN_HTTP_TEXT_HTML, 5, "OK"), 1);
  std::string out = r.drain();
  EXPECT_NE(out.find("Content-Length: 5\r\n\r\n"), std::string::npos);
  EXPECT_EQ(out.find("never"), std::string::npos);
}

TEST(http_engine, a_writer_refuses_while_a_body_is_still_owed)
{
  engine_recorder r;
  // A callback returning 0 gives no bytes yet but does not end the body, so the 10 declared bytes
  // stay owed after a successful start.
  r.engine.body_data_callback = [](vorn_http_data_processor_oline*, void*, char*, int) { return 0; };
  ASSERT_EQ(r.engine.start_http_POST("h", "/", VORN_HTTP_TEXT_PLAIN, 10), 1);
  log_capture log;
  // While that body is owed, a new request is refused with 0 and an error naming the refused
  // writer.
  EXPECT_EQ(r.engine.start_http_GET("h", "/"), 0);
  EXPECT_TRUE(log.contains("Error in vorn_http_data_processor_oline, attempt to 'start_http_GET' without "
                           "completing previous message."));
}

}  // namespace

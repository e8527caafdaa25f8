// The HTTP engine's head parsing: line assembly, request and status lines,
// version words and the header table.

#include "vorn_http_content_type.h"
#include "vorn_http_data_processor_oline.h"
#include "vorn_http_text.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_net_log.h"
#include "vorn_text_utils.h"
#include "vorn_whole_number.h"
#include "vorn_words.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Head lines are the peer's text, up to 5999 characters each: quoted.
void log_with_line(const char* text, const char* line, int category)
{
  vorn_net_logf(category, VORN_FAC_HTTP, "%s%s", text, vorn_log_quote(line).text());
}

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A status code is three digits, a word of its own, of one of the five
// classes (100 to 599): no other code can be understood.
bool read_status_code(const char* word, int* code)
{
  char digits[4];
  return vorn_http_copy_word(digits, sizeof digits, word) == 3 && is_digit(digits[0]) && is_digit(digits[1]) &&
         is_digit(digits[2]) && vorn_parse_whole_int(digits, code) && *code >= 100 && *code <= 599;
}

// A status line holds blanks, tabs, visible characters and bytes above 127:
// any other control byte belongs to no part of it, the reason phrase
// included. (Line ends and NUL never reach a line.)
bool has_control_byte_but_tab(const char* line)
{
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(line); *p; ++p)
    if (*p != '\t' && is_control_byte(*p))
      return true;
  return false;
}

// A Content-Length value: digits only, or a list of the same digits (a proxy
// may have joined repeated lines), read whole within an int. Anything else
// leaves the body's end unknown.
bool read_content_length(const char* value, int* length)
{
  if (!value)
    return false;
  char list[VORN_HTTP_LINE_SIZE];
  vorn_http_copy_cut(list, sizeof list, value);
  int found = -1;
  char* cursor = list;
  while (char* element = vorn_http_next_list_element(&cursor)) {
    // An empty element (a doubled comma) says nothing.
    if (*element) {
      int number = -1;
      if (!is_digit(*element) || !vorn_parse_whole_int(element, &number) || (found >= 0 && number != found))
        return false;
      found = number;
    }
  }
  if (found < 0)
    return false;
  *length = found;
  return true;
}

// A header's name: one or more token characters, from begin up to end.
bool is_token(const char* begin, const char* end)
{
  if (begin == end)
    return false;
  for (const char* p = begin; p < end; ++p)
    if (!vorn_http_is_token_char(static_cast<unsigned char>(*p)))
      return false;
  return true;
}

}  // namespace

int vorn_http_data_processor_oline::take_line(const char* bytes, int length)
{
  for (int i = 0; i < length; ++i) {
    int c = static_cast<unsigned char>(bytes[i]);
    if (previous_character == '\r') {
      previous_character = 0;
      line_complete = 1;
      if (c == '\n')
        return i + 1;
      // A CR ends a line only with the line feed after it. Readers differ
      // on a bare one (a line end to some, a byte of the line to others),
      // so where the head ends, and the body begins, would be in doubt:
      // the line is refused, shown with the CR at its end, and this byte
      // is left unread.
      if (!line_fault)
        line_fault = VORN_HTTP_LINE_WITH_BARE_CR;
      if (line_length < VORN_HTTP_LINE_SIZE - 1) {
        line_buffer[line_length++] = '\r';
        line_buffer[line_length] = 0;
      }
      return i;
    }
    if (previous_character) {
      // A lone line feed ended the line; this byte starts the next one.
      previous_character = 0;
      line_complete = 1;
      return i;
    }
    if (is_line_end(c)) {
      previous_character = c;
      continue;
    }
    if (line_length == VORN_HTTP_LINE_SIZE - 1) {
      // A line cut at the bound would be read as if it ended there, and
      // what follows (the last digits of a length, say) never seen: the
      // line ends here, refused.
      line_fault = VORN_HTTP_LINE_TOO_LONG;
      line_complete = 1;
      return i + 1;
    }
    if (c == 0)
      line_fault = VORN_HTTP_LINE_WITH_NUL;
    line_buffer[line_length++] = static_cast<char>(c);
    line_buffer[line_length] = 0;
  }
  return length;
}

void vorn_http_data_processor_oline::log_line_fault(const char* kind)
{
  if (line_fault == VORN_HTTP_LINE_TOO_LONG) {
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                  "Warning in vorn_http_data_processor_oline::take_line(), got a %s longer than %d bytes: %s", kind,
                  VORN_HTTP_LINE_SIZE - 1, vorn_log_quote(line_buffer, line_length).text());
  } else {
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                  "Warning in vorn_http_data_processor_oline::take_line(), got a %s holding %s: %s", kind,
                  line_fault == VORN_HTTP_LINE_WITH_NUL ? "a NUL" : "a CR not followed by a line feed",
                  vorn_log_quote(line_buffer, line_length).text());
  }
}

int vorn_http_data_processor_oline::try_extract_http_version_number(const char* text)
{
  if (text && strncasecmp(text, "HTTP/", 5) == 0) {
    const char* number = text + 5;
    if (word_eq_nocase(number, "1.0"))
      return VORN_HTTP_VERSION_1_0;
    if (word_eq_nocase(number, "1.1"))
      return VORN_HTTP_VERSION_1_1;
    double value = strtod(number, nullptr);
    if (value > 0.000001 && value < 1.0 - 0.000001)
      return VORN_HTTP_VERSION_BELOW_1;
    return VORN_HTTP_VERSION_OTHER;
  }
  vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                "Warning in vorn_http_data_processor_oline::try_extract_http_version_number(), got bad http "
                "version '%s'.",
                vorn_log_quote(text).text());
  return VORN_HTTP_VERSION_OTHER;
}

int vorn_http_data_processor_oline::parse_status_line()
{
  const char* line = line_buffer;
  const char* status_word = next_arg(line);
  int code = 0;
  if (!status_word || !read_status_code(status_word, &code) || has_control_byte_but_tab(line)) {
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                  "Warning in vorn_http_data_processor_oline::header_line_parse(), failed to parse response "
                  "line '%s'.",
                  vorn_log_quote(line).text());
    return VORN_HTTP_BAD_MESSAGE;
  }
  // The engine never asks for another protocol: what follows a switch to
  // one is no HTTP it could read.
  if (code == 101) {
    vorn_net_logf(VORN_LOG_WARNING, VORN_FAC_HTTP,
                  "Warning in vorn_http_data_processor_oline::header_line_parse(), got a switch of protocols no "
                  "request asked for: '%s'.",
                  vorn_log_quote(line).text());
    return VORN_HTTP_BAD_MESSAGE;
  }
  vorn_http_copy_word(version_word, VORN_HTTP_WORD_SIZE, line);
  version_code = try_extract_http_version_number(version_word);
  status = code;
  interim_head = vorn_http_is_informational(code);
  // The reason phrase may be empty, and the blank before it left out.
  const char* reason_word = next_arg(status_word);
  vorn_http_copy_cut(reason, VORN_HTTP_TEXT_SIZE, reason_word ? reason_word : "");
  return VORN_HTTP_HEADER_ACCEPTED;
}

int vorn_http_data_processor_oline::parse_request_line()
{
  const char* line = line_buffer;
  const char* url = next_arg(line);
  const char* version = url ? next_arg(url) : nullptr;
  if (!url || !version)
    return VORN_HTTP_BAD_MESSAGE;
  vorn_http_copy_word(received_method, VORN_HTTP_WORD_SIZE, line);

  char url_text[VORN_HTTP_LINE_SIZE];
  vorn_http_copy_word(url_text, VORN_HTTP_LINE_SIZE, url);
  const char* start = url_text;
  while (*start == '/')
    ++start;
  char* question = strchr(const_cast<char*>(start), '?');
  if (question) {
    *question = 0;
    if (question[1])
      vorn_http_copy_cut(request_query, VORN_HTTP_TEXT_SIZE, question + 1);
  }
  const char* scheme_end = strstr(start, "://");
  if (scheme_end) {
    const char* host = scheme_end + 3;
    const char* slash = strchr(host, '/');
    int host_length = slash ? static_cast<int>(slash - host) : static_cast<int>(strlen(host));
    if (host_length > 0) {
      int kept = host_length < VORN_HTTP_TEXT_SIZE - 1 ? host_length : VORN_HTTP_TEXT_SIZE - 1;
      memcpy(request_host, host, kept);
      request_host[kept] = 0;
    }
    if (slash && slash[1])
      vorn_http_copy_cut(request_path, VORN_HTTP_TEXT_SIZE, slash + 1);
  } else {
    vorn_http_copy_cut(request_path, VORN_HTTP_TEXT_SIZE, start);
  }
  vorn_http_copy_word(version_word, VORN_HTTP_WORD_SIZE, version);
  version_code = try_extract_http_version_number(version_word);
  return VORN_HTTP_HEADER_ACCEPTED;
}

namespace {

typedef int (*header_handler)(vorn_http_data_processor_oline& engine, const char* line, const char* value);

int header_content_length(vorn_http_data_processor_oline& engine, const char* line, const char* value)
{
  int length = -1;
  // A second line must repeat the first one's value: two lengths leave no
  // telling where the body ends, and the message is dropped whole.
  if (!read_content_length(value, &length) || (engine.content_length >= 0 && engine.content_length != length)) {
    log_with_line("Warning in vorn_http_data_processor_oline::header_line_parse(), got bad content length, line: ",
                  line, VORN_LOG_WARNING);
    return VORN_HTTP_BAD_MESSAGE;
  }
  engine.content_length = length;
  return VORN_HTTP_HEADER_ACCEPTED;
}

int header_content_type(vorn_http_data_processor_oline& engine, const char* line, const char* value)
{
  if (!value) {
    log_with_line("Warning in vorn_http_data_processor_oline::header_line_parse(), got bad content type line: ",
                  line, VORN_LOG_WARNING);
    return VORN_HTTP_BAD_HEADER;
  }
  vorn_http_copy_cut(engine.content_type_text, VORN_HTTP_CONTENT_TYPE_SIZE, value);
  engine.content_type_code = vorn_http_content_type_code(value);
  return VORN_HTTP_HEADER_ACCEPTED;
}

int header_connection(vorn_http_data_processor_oline& engine, const char* line, const char* value)
{
  if (!value) {
    log_with_line("Warning in vorn_http_data_processor_oline::header_line_parse(), got bad Connection: line: ", line,
                  VORN_LOG_WARNING);
    return VORN_HTTP_BAD_HEADER;
  }
  char words[VORN_HTTP_LINE_SIZE];
  vorn_http_copy_cut(words, VORN_HTTP_LINE_SIZE, value);
  vorn_http_commas_to_blanks(words);
  const char* word = words;
  while (vorn_is_word_separator(*word))
    ++word;
  // One warning for the line however many odd words it holds: a web host's
  // 6000-byte line of one-letter words would otherwise log 3000 copies.
  bool warned = false;
  for (; word && *word; word = next_arg(word)) {
    if (word_eq_nocase(word, "close")) {
      if (engine.status > 0) {
        engine.close_after_receive = 1;
      } else {
        engine.close_after_send = 1;
        engine.want_close = 1;
      }
    } else if (!warned && !word_eq_nocase(word, "te") && !word_eq_nocase(word, "keep-alive")) {
      warned = true;
      log_with_line("Warning in vorn_http_data_processor_oline::header_line_parse(), got questionable Connection: "
                    "line: ",
                    line, VORN_LOG_NOTICE);
    }
  }
  return VORN_HTTP_HEADER_ACCEPTED;
}

int header_expect(vorn_http_data_processor_oline& engine, const char* line, const char* value)
{
  for (const char* word = value; word; word = next_arg(word)) {
    char token[VORN_HTTP_TEXT_SIZE];
    vorn_http_copy_word(token, VORN_HTTP_TEXT_SIZE, word);
    char* semicolon = strchr(token, ';');
    if (semicolon)
      *semicolon = 0;
    if (strcasecmp(token, "100-continue") == 0) {
      engine.expect_100_received = 1;
      return VORN_HTTP_HEADER_ACCEPTED;
    }
  }
  log_with_line("Warning in vorn_http_data_processor_oline::header_line_parse(), got bad Expect: line: ", line,
                VORN_LOG_WARNING);
  return VORN_HTTP_BAD_HEADER;
}

// The one transfer coding the engine decodes is chunked, given once, over
// all the message's Transfer-Encoding lines. A body under any other coding,
// or under chunked and another, would be handed on still coded and taken
// for the resource itself; a line naming no coding leaves the framing in
// doubt; and an HTTP/1.0 message has no transfer codings at all, so one
// that names any is framed by a rule the sender does not follow. Each of
// these refuses the message whole, whatever length it gives besides.
int header_transfer_encoding(vorn_http_data_processor_oline& engine, const char* line, const char* value)
{
  char list[VORN_HTTP_LINE_SIZE];
  vorn_http_copy_cut(list, sizeof list, value ? value : "");
  int codings = 0;
  bool other = false;
  char* cursor = list;
  while (char* element = vorn_http_next_list_element(&cursor)) {
    if (!*element)
      continue;
    ++codings;
    if (strcasecmp(element, "chunked") != 0 || engine.chunked_input)
      other = true;
    engine.chunked_input = 1;
  }
  const char* refusal = nullptr;
  if (codings == 0)
    refusal = "Warning in vorn_http_data_processor_oline::header_line_parse(), got bad transfer encoding line: ";
  else if (engine.version_code <= VORN_HTTP_VERSION_1_0)
    refusal = "Warning in vorn_http_data_processor_oline::header_line_parse(), got a transfer coding in an "
              "HTTP/1.0 message, line: ";
  else if (other)
    refusal = "Warning in vorn_http_data_processor_oline::header_line_parse(), got a transfer coding other than "
              "one chunked, line: ";
  if (!refusal) {
    engine.chunk_state = VORN_HTTP_CHUNK_SIZE_LINE;
    return VORN_HTTP_HEADER_ACCEPTED;
  }
  log_with_line(refusal, line, VORN_LOG_WARNING);
  return VORN_HTTP_BAD_MESSAGE;
}

int header_host(vorn_http_data_processor_oline& engine, const char* line, const char* value)
{
  if (!value) {
    vorn_net_logf(VORN_LOG_NOTICE, VORN_FAC_HTTP,
                  "Warning in vorn_http_data_processor_oline::header_line_parse(), got empty host line '%s'.",
                  vorn_log_quote(line).text());
    return VORN_HTTP_BAD_HEADER;
  }
  char host[VORN_HTTP_TEXT_SIZE];
  vorn_http_copy_cut(host, VORN_HTTP_TEXT_SIZE, value);
  if (engine.request_host[0] && strcmp(engine.request_host, host) != 0)
    return VORN_HTTP_BAD_HEADER;
  memcpy(engine.request_host, host, sizeof host);
  return VORN_HTTP_HEADER_ACCEPTED;
}

int header_cookie(vorn_http_data_processor_oline& engine, const char*, const char* value)
{
  if (value)
    engine.parse_cookie_header(value);
  return VORN_HTTP_HEADER_ACCEPTED;
}

struct header_row {
  const char* name;  // with its colon, compared without case
  header_handler handle;
};

const header_row header_table[] = {
  {"Content-Length:", header_content_length},
  {"Content-Type:", header_content_type},
  {"Connection:", header_connection},
  {"Expect:", header_expect},
  {"Transfer-Encoding:", header_transfer_encoding},
  {"Host:", header_host},
  {"Cookie:", header_cookie},
};

}  // namespace

int vorn_http_data_processor_oline::header_line_parse()
{
  if (!in_head) {
    reset_message();
    head_lines = 1;
    in_head = 1;
    vorn_http_copy_cut(first_line, VORN_HTTP_LINE_SIZE, line_buffer);
    first_line_length = static_cast<int>(strlen(first_line));
    if (strncasecmp(line_buffer, "HTTP/", 5) == 0)
      return parse_status_line();
    return parse_request_line();
  }
  const char* name = line_buffer;
  // A name with white space before its colon is no name a sender may use,
  // and two readers could disagree on what it names: such a head is
  // refused, never read without that line.
  const char* colon = strchr(name, ':');
  if (colon && colon > name && vorn_http_is_blank(colon[-1])) {
    log_with_line("Warning in vorn_http_data_processor_oline::header_line_parse(), got white space between a "
                  "header's name and its colon, line: ",
                  line_buffer, VORN_LOG_WARNING);
    return VORN_HTTP_BAD_MESSAGE;
  }
  // Every header line is a name, a colon and a value, and the name is one
  // token. A line with no colon, or with no name or one holding any other
  // byte, names no header, and readers disagree on what it says (one takes
  // "Content-Length 5" for a length, another passes it over): such a head
  // is refused as well, an interim answer's too.
  const char* refusal = nullptr;
  if (!colon)
    refusal = "Warning in vorn_http_data_processor_oline::header_line_parse(), got a header line with no colon, "
              "line: ";
  else if (!is_token(name, colon))
    refusal = "Warning in vorn_http_data_processor_oline::header_line_parse(), got a header name that is empty or "
              "holds a byte no name may hold, line: ";
  if (refusal) {
    log_with_line(refusal, line_buffer, VORN_LOG_WARNING);
    return VORN_HTTP_BAD_MESSAGE;
  }
  // An interim answer's header lines are dropped with it, unread.
  if (interim_head)
    return VORN_HTTP_HEADER_ACCEPTED;
  for (const header_row& row : header_table) {
    const size_t length = strlen(row.name);
    if (strncasecmp(name, row.name, length) != 0)
      continue;
    // Blanks and tabs around a value are optional, on either side: the
    // value starts after the colon's blanks and ends before the line's
    // last ones (a line holds no line feed). The line itself stays whole
    // for the log.
    const char* start = name + length;
    while (vorn_http_is_blank(*start))
      ++start;
    char value[VORN_HTTP_LINE_SIZE];
    vorn_http_copy_cut(value, sizeof value, start);
    char* end = value + strlen(value);
    while (end > value && vorn_http_is_blank(end[-1]))
      *--end = 0;
    return row.handle(*this, line_buffer, *value ? value : nullptr);
  }
  return VORN_HTTP_HEADER_ACCEPTED;
}

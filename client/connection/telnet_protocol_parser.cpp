/*
 * Splits the server's received text into plain runs, telnet commands and tags, and hands each to a
 * telnet_parser_sink. A state table maps each parser state to a member handler; the tagged table
 * adds the tag states, while the plain table knows only text and telnet commands. run_block feeds
 * bytes one at a time through the chosen table and collects text in a run buffer that lives for
 * that call only. The run is flushed on a command, a tag start, a full run or the end of the
 * block. The parser's own state, tag words and data persist in the object across blocks. With a
 * budget, a block stops at the byte allowance or when a flush or a tag reports the pass used up,
 * and it returns how many bytes were consumed.
 */
#include "telnet_protocol_parser.h"

#include "intake_budget.h"

#include "vorn_debug_log.h"
#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"

#include <cstdio>
#include <cstring>

struct telnet_protocol_parser::block {
  const char* bytes;
  int length;
  int run_length;
  intake_budget* budget;  // null: the whole block is read
  bool stop;              // the budget is used up: no further byte
  // Plain text collected since the last flush; the extra byte holds the NUL that follows the text
  // passed to route_socket_text.
  char run[TELNET_TEXT_RUN_SIZE + 1];
};

namespace {

typedef telnet_protocol_parser::tag_word tag_word;

// A word the server sent, every byte of it (a NUL among them too).
vorn_log_quote quoted(const tag_word& word) { return vorn_log_quote(word.bytes, static_cast<size_t>(word.length)); }

void warn(const char* format)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf("%s", format);
}

void warn(const char* format, const tag_word& a)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf(format, quoted(a).text());
}

void warn(const char* format, const tag_word& a, const tag_word& b)
{
  if (vorn_debug_level > 1)
    vorn_client_debug_printf(format, quoted(a).text(), quoted(b).text());
}

void empty_word(tag_word& word)
{
  word.bytes[0] = 0;
  word.length = 0;
}

// The NUL is written at index length, so the word's array needs room past its last byte.
void finish_word(tag_word& word) { word.bytes[word.length] = 0; }

bool same_bytes(const tag_word& a, const tag_word& b)
{
  return a.length == b.length && std::memcmp(a.bytes, b.bytes, static_cast<size_t>(a.length)) == 0;
}

bool holds_nul(const char* bytes, int length)
{
  // A length of zero or less counts as holding no NUL, and the bytes are not read.
  return length > 0 && std::memchr(bytes, 0, static_cast<size_t>(length)) != nullptr;
}

}  // namespace

// Which handler reads a byte in each state; a state without one drops it.
// The variant without tags never leaves the text and telnet states.
telnet_protocol_parser::state_table telnet_protocol_parser::make_table(bool tags)
{
  state_table t;
  for (byte_handler& h : t.handlers)
    h = &telnet_protocol_parser::ignore_byte;
  t.handlers[TELNET_STATE_TEXT] = tags ? &telnet_protocol_parser::tagged_text_byte
                                       : &telnet_protocol_parser::plain_text_byte;
  t.handlers[TELNET_STATE_AFTER_IAC] = &telnet_protocol_parser::after_iac_byte;
  t.handlers[TELNET_STATE_OPTION] = &telnet_protocol_parser::option_byte;
  if (tags) {
    t.handlers[TELNET_STATE_AFTER_SEMICOLON] = &telnet_protocol_parser::after_semicolon_byte;
    t.handlers[TELNET_STATE_START_WORD] = &telnet_protocol_parser::start_word_byte;
    t.handlers[TELNET_STATE_END_WORD] = &telnet_protocol_parser::end_word_byte;
    t.handlers[TELNET_STATE_TAG_DATA] = &telnet_protocol_parser::tag_data_byte;
    t.handlers[TELNET_STATE_BARE_WORD] = &telnet_protocol_parser::bare_word_byte;
  }
  return t;
}

// Both tables are built once during static initialisation and then shared by every parser.
const telnet_protocol_parser::state_table telnet_protocol_parser::tagged_table = make_table(true);
const telnet_protocol_parser::state_table telnet_protocol_parser::plain_table = make_table(false);

telnet_protocol_parser::telnet_protocol_parser(telnet_parser_sink* receiver) : sink(receiver) { reset(); }

void telnet_protocol_parser::reset()
{
  state = TELNET_STATE_TEXT;
  telnet_command = 0;
  empty_word(start_tag_word);
  empty_word(end_tag_word);
  tag_data[0] = 0;
  data_length = 0;
}

void telnet_protocol_parser::process_tagged_rx_text(const char* bytes, int length)
{
  run_block(bytes, length, tagged_table, nullptr);
}

void telnet_protocol_parser::process_rx_text(const char* bytes, int length)
{
  run_block(bytes, length, plain_table, nullptr);
}

int telnet_protocol_parser::process_tagged_rx_text(const char* bytes, int length, intake_budget& budget)
{
  return run_block(bytes, length, tagged_table, &budget);
}

int telnet_protocol_parser::process_rx_text(const char* bytes, int length, intake_budget& budget)
{
  return run_block(bytes, length, plain_table, &budget);
}

int telnet_protocol_parser::run_block(const char* bytes, int length, const state_table& table,
                                      intake_budget* budget)
{
  block current;
  current.bytes = bytes;
  // A null pointer or a non-positive length becomes an empty block, but begin_socket_data and
  // end_socket_data are still sent.
  current.length = bytes && length > 0 ? length : 0;
  current.run_length = 0;
  current.budget = budget;
  current.stop = false;
  int limit = current.length;
  // For example, an allowance of 10 000 with a 65 536-byte block reads at most 10 000 bytes; the
  // caller keeps the rest as not consumed.
  if (budget && budget->byte_allowance() < limit)
    limit = budget->byte_allowance();
  sink->begin_socket_data();
  int i = 0;
  // stop is set inside flush or dispatch_tag. The byte that caused it is still counted, because i
  // is incremented after the handler returns.
  while (i < limit && !current.stop) {
    const byte_handler handler =
        (state >= 0 && state < TELNET_STATE_COUNT) ? table.handlers[state] : &telnet_protocol_parser::ignore_byte;
    (this->*handler)(static_cast<unsigned char>(bytes[i]), current);
    ++i;
  }
  // This last flush may set stop as well, but by then i is already final.
  flush(current);
  sink->end_socket_data();
  // Only the bytes actually consumed are charged here; tags and time are charged as they occur.
  if (budget)
    budget->spend_bytes(i);
  return i;
}

void telnet_protocol_parser::flush(block& current)
{
  if (current.run_length == 0)
    return;
  current.run[current.run_length] = 0;
  sink->route_socket_text(current.run, current.run_length);
  current.run_length = 0;
  // Time is checked once per run handed on, not once per byte.
  if (current.budget && current.budget->check_time())
    current.stop = true;
}

void telnet_protocol_parser::dispatch_tag(const tag_word& word, const char* data, int length, block& current)
{
  // The sink's readers take the word and the data as text, up to a NUL: one
  // inside would have them act on the part before it, a part the server
  // never sent on its own (an identifier or a name cut short, kept and
  // sent back). So the whole tag is refused, whatever its word.
  if (holds_nul(word.bytes, word.length) || holds_nul(data, length)) {
    if (vorn_debug_level > 0)
      vorn_client_debug_printf("Warning in telnet_protocol_parser::process_tagged_rx_text(), tag '%s' with data '%s' "
                               "holds a NUL byte; the tag is dropped.\n",
                               quoted(word).text(), vorn_log_quote(data, static_cast<size_t>(length)).text());
  } else {
    sink->process_tagged_data(word.bytes, data, length);
  }
  // A tag is charged against the budget even when it was dropped for holding a NUL.
  if (current.budget && current.budget->spend_tag())
    current.stop = true;
}

void telnet_protocol_parser::add_text(unsigned char byte, block& current)
{
  current.run[current.run_length++] = static_cast<char>(byte);
  // Runs are cut at TELNET_TEXT_RUN_SIZE, so a long line can reach the sink as several runs.
  if (current.run_length >= TELNET_TEXT_RUN_SIZE)
    flush(current);
}

void telnet_protocol_parser::text_byte(unsigned char byte, block& current, bool tags)
{
  switch (byte) {
  case TELNET_IAC:
    flush(current);
    state = TELNET_STATE_AFTER_IAC;
    return;
  case TELNET_BEL:
    sink->ring_bell();
    return;
  // NUL bytes in plain text are dropped.
  case 0:
    return;
  case ';':
    if (tags) {
      flush(current);
      state = TELNET_STATE_AFTER_SEMICOLON;
      return;
    }
    // Without tags, ';' is ordinary text.
    break;
  default:
    break;
  }
  add_text(byte, current);
}

void telnet_protocol_parser::after_iac_byte(unsigned char byte, block&)
{
  telnet_command = byte;
  // Only WILL through DONT are followed by an option byte; any other command byte is consumed, and
  // text resumes.
  state = (byte >= TELNET_WILL && byte <= TELNET_DONT) ? TELNET_STATE_OPTION : TELNET_STATE_TEXT;
}

void telnet_protocol_parser::option_byte(unsigned char byte, block& current)
{
  state = TELNET_STATE_TEXT;
  // Options other than echo are consumed without any effect.
  if (byte != TELNET_OPTION_ECHO)
    return;
  flush(current);
  // WILL and WONT ECHO change nothing.
  if (telnet_command == TELNET_DONT)
    sink->input_echo_off();
  else if (telnet_command == TELNET_DO)
    sink->input_echo_on();
}

void telnet_protocol_parser::warn_pending_start_word()
{
  if (start_tag_word.length > 0)
    warn("Warning in telnet_protocol_parser::process_tagged_rx_text(), double start tags?  Previous was '%s'.\n",
         start_tag_word);
}

void telnet_protocol_parser::after_semicolon_byte(unsigned char byte, block& current)
{
  switch (byte) {
  case ';':
    // A doubled ";;" is shown as a single semicolon.
    add_text(';', current);
    state = TELNET_STATE_TEXT;
    return;
  case 't':
  case 's':
    warn_pending_start_word();
    empty_word(start_tag_word);
    empty_word(end_tag_word);
    // 't' starts a bare tag and 's' starts a tag with data. Both clear the two words, so an
    // unclosed earlier tag is forgotten after the warning.
    state = byte == 't' ? TELNET_STATE_BARE_WORD : TELNET_STATE_START_WORD;
    return;
  case 'e':
    if (end_tag_word.length > 0)
      warn("Warning in telnet_protocol_parser::process_tagged_rx_text(), double end tags?  Previous was '%s'.\n",
           end_tag_word);
    if (start_tag_word.length == 0)
      warn("Warning in telnet_protocol_parser::process_tagged_rx_text(), end tag '%s' without start tag.\n",
           end_tag_word);
    empty_word(end_tag_word);
    // Only the end word is cleared, so the start word stays for the comparison in end_word_byte.
    state = TELNET_STATE_END_WORD;
    return;
  default:
    break;
  }
  // Any other byte after ';' means no tag; the semicolon and the byte both go back into the text.
  state = TELNET_STATE_TEXT;
  if (vorn_debug_level > 1) {
    vorn_client_debug_printf("Warning in telnet_protocol_parser::process_tagged_rx_text(), semicolon found?\n");
    vorn_client_debug_printf("Current string data ->%s<-\n",
                             vorn_log_quote(current.bytes, static_cast<size_t>(current.length)).text());
  }
  add_text(';', current);
  add_text(byte, current);
}

// One byte of a tag word. A word that reaches the limit is refused: it is
// reported, forgotten, and the bytes after it are text again.
void telnet_protocol_parser::add_word_byte(unsigned char byte, tag_word& word, const char* kind)
{
  // A word is stored before it is checked, so an accepted word has at most TELNET_TAG_WORD_LIMIT −
  // 1 bytes. A word that reaches the limit is NUL-ended for the warning and then dropped.
  word.bytes[word.length++] = static_cast<char>(byte);
  if (word.length < TELNET_TAG_WORD_LIMIT)
    return;
  finish_word(word);
  char format[120];
  snprintf(format, sizeof format, "Warning in telnet_protocol_parser::process_tagged_rx_text(), %s tag '%%s' too long?\n",
           kind);
  warn(format, word);
  // Any bytes left of the refused word are then read as plain text.
  state = TELNET_STATE_TEXT;
  empty_word(word);
}

void telnet_protocol_parser::start_word_byte(unsigned char byte, block&)
{
  if (byte == ';') {
    finish_word(start_tag_word);
    // data_length is reset so that each tag's data starts empty.
    data_length = 0;
    state = TELNET_STATE_TAG_DATA;
    return;
  }
  add_word_byte(byte, start_tag_word, "tvs");
}

void telnet_protocol_parser::end_word_byte(unsigned char byte, block&)
{
  if (byte == ';') {
    finish_word(end_tag_word);
    state = TELNET_STATE_TEXT;
    // A mismatch only produces a warning; both words are cleared either way.
    if (!same_bytes(end_tag_word, start_tag_word))
      warn("Warning telnet_protocol_parser::process_tagged_rx_text(), tve tag '%s' does not match tvs tag '%s'.\n",
           end_tag_word, start_tag_word);
    empty_word(start_tag_word);
    empty_word(end_tag_word);
    return;
  }
  add_word_byte(byte, end_tag_word, "tve");
}

void telnet_protocol_parser::tag_data_byte(unsigned char byte, block& current)
{
  if (byte == ';') {
    tag_data[data_length] = 0;
    // After the data's closing ';', the next byte decides what follows: an end tag ('e'), a new
    // tag, or a return to text.
    state = TELNET_STATE_AFTER_SEMICOLON;
    dispatch_tag(start_tag_word, tag_data, data_length, current);
    return;
  }
  // Carriage returns in tag data are dropped and not counted toward its length.
  if (byte == '\r')
    return;
  tag_data[data_length++] = static_cast<char>(byte);
  // Data that reaches TELNET_TAG_DATA_LIMIT bytes is discarded together with the tag, and the
  // bytes that follow are read as text.
  if (data_length < TELNET_TAG_DATA_LIMIT)
    return;
  warn("Warning in telnet_protocol_parser::process_tagged_rx_text(), tagged data was too long, discarding.\n");
  state = TELNET_STATE_TEXT;
  tag_data[0] = 0;
  data_length = 0;
  empty_word(end_tag_word);
}

void telnet_protocol_parser::bare_word_byte(unsigned char byte, block& current)
{
  if (byte == ';') {
    finish_word(start_tag_word);
    state = TELNET_STATE_TEXT;
    static const char empty[1] = {0};
    // A bare tag carries empty data of length 0, and its word is cleared at once because no end
    // tag follows.
    dispatch_tag(start_tag_word, empty, 0, current);
    empty_word(start_tag_word);
    return;
  }
  add_word_byte(byte, start_tag_word, "tvt");
}

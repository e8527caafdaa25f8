#include "vorn_xml_reader.h"

#include "vorn_hex_digit.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_whole_number.h"
#include "vorn_xml_escape.h"

#include <cstdlib>
#include <cstring>

namespace {

// How read_block and skip_chunk treat each byte.
enum byte_class : unsigned char { ORDINARY, OPEN_BRACKET, CLOSE_BRACKET };

struct byte_class_table {
  byte_class of[256];
  byte_class_table()
  {
    for (byte_class& c : of)
      c = ORDINARY;
    of[static_cast<unsigned char>('<')] = OPEN_BRACKET;
    of[static_cast<unsigned char>('>')] = CLOSE_BRACKET;
  }
};

const byte_class_table bytes;

bool is_printable(int c) { return c >= 32 && c <= 126; }

}  // namespace

vorn_xml_reader::vorn_xml_reader() : stack(nullptr) {}

vorn_xml_reader::~vorn_xml_reader() { vorn_xml_tag_free_all(&stack); }

int vorn_xml_reader::skip_to_open_bracket()
{
  for (;;) {
    int c = read_char();
    if (c < 0)
      return 0;
    if (c == '<')
      return 1;
  }
}

int vorn_xml_reader::read_block(char* dest, int size, int tag_mode)
{
  if (!dest) {
    log_string("Error in vorn_xml_reader::read_block(), NULL dest?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  if (size <= 0) {
    log_string("Error in vorn_xml_reader::read_block(), dest is too small?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  int stored = 0;
  bool unprintable = false;
  block_cut_ = false;
  for (;;) {
    int c = read_char();
    if (c < 0) {
      dest[stored] = 0;
      log_string("Warning in vorn_xml_reader::read_block(), file corruption - got EOF before trailing bracket.",
                 VORN_LOG_WARNING, VORN_FAC_XML);
      return 0;
    }
    byte_class kind = bytes.of[c];
    if (kind == OPEN_BRACKET) {
      if (tag_mode)
        log_string("Warning in vorn_xml_reader::read_block(), got second open bracket?", VORN_LOG_WARNING,
                   VORN_FAC_XML);
      break;
    }
    if (kind == CLOSE_BRACKET) {
      if (!tag_mode)
        log_string("Warning in vorn_xml_reader::read_block(), got second closing bracket?", VORN_LOG_WARNING,
                   VORN_FAC_XML);
      break;
    }
    if (stored < size - 1) {
      dest[stored++] = static_cast<char>(c);
      if (!is_printable(c))
        unprintable = true;
    } else {
      block_cut_ = true;
    }
  }
  dest[stored] = 0;
  if (unprintable)
    return 0;
  compact_string(dest);
  return 1;
}

void vorn_xml_reader::compact_string(char* text)
{
  if (!text)
    return;
  // A reference is never shorter than its byte: decoding in place is safe.
  char* out = text;
  auto keep = [&out](char c) { *out++ = c; };
  vorn_xml_unescaper unescaper;
  for (const char* in = text; *in; ++in)
    unescaper.feed(*in, keep);
  unescaper.finish(keep);
  *out = 0;
}

int vorn_xml_reader::read_tag(char* dest, int size)
{
  if (!dest) {
    log_string("Error in vorn_xml_reader::read_tag(), NULL dest?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  if (size <= 0) {
    log_string("Error in vorn_xml_reader::read_tag(), dest is too small?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  if (!skip_to_open_bracket())
    return 0;
  if (!read_block(dest, size, 1))
    return 0;
  if (dest[0] == '/') {
    pop_stack_entry(dest);
    return 0;
  }
  vorn_xml_tag_push(&stack, dest);
  return 1;
}

void vorn_xml_reader::pop_stack_entry(const char* end_tag)
{
  if (!end_tag)
    end_tag = "";
  const char* name = end_tag;
  if (end_tag[0] == '/')
    name = end_tag + 1;
  else {
    // Tags are the file's text, up to 999 characters: quoted.
    vorn_fixed_string line("Warning in vorn_xml_reader::pop_stack_entry() - got bad closing tag '");
    line.append(vorn_log_quote(end_tag).text());
    line.append("'?");
    log_string(line.text, VORN_LOG_WARNING, VORN_FAC_XML);
  }
  vorn_xml_tag_node* top = vorn_xml_tag_pop(&stack);
  if (!top) {
    // A stray end tag at the top level: nothing is open, so there is nothing
    // to pop; the read goes on.
    vorn_fixed_string line("Warning in vorn_xml_reader::pop_stack_entry() - closing tag '");
    line.append(vorn_log_quote(name).text());
    line.append("' with no open tag.");
    log_string(line.text, VORN_LOG_WARNING, VORN_FAC_XML);
    return;
  }
  if (strcmp(name, top->tag) != 0) {
    vorn_fixed_string line("Warning in vorn_xml_reader::pop_stack_entry() - popped tag '");
    line.append(vorn_log_quote(name).text());
    line.append("' did not match expected tag '");
    line.append(vorn_log_quote(top->tag).text());
    line.append("'.");
    log_string(line.text, VORN_LOG_WARNING, VORN_FAC_XML);
  }
  delete top;
}

int vorn_xml_reader::skip_chunk()
{
  for (;;) {
    int c = read_char();
    if (c < 0)
      return 0;
    byte_class kind = bytes.of[c];
    if (kind == OPEN_BRACKET)
      return 1;
    if (kind == CLOSE_BRACKET)
      log_string("Warning in vorn_xml_reader::skip_chunk(), got closing bracket?", VORN_LOG_WARNING, VORN_FAC_XML);
  }
}

void vorn_xml_reader::skip_data()
{
  if (!stack) {
    log_string("Error in vorn_xml_reader::skip_data() - you must read at least the opening tag before skipping "
               "data.",
               VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return;
  }
  const vorn_xml_tag_node* skipped = stack;
  char block[VORN_XML_TAG_SIZE];
  for (;;) {
    if (!skip_chunk()) {
      log_string("Warning in vorn_xml_reader::skip_data() - unable to read chunk?", VORN_LOG_WARNING, VORN_FAC_XML);
      return;
    }
    if (!read_block(block, sizeof block, 1)) {
      log_string("Warning in vorn_xml_reader::skip_data() - unable to read block?", VORN_LOG_WARNING, VORN_FAC_XML);
      return;
    }
    if (block[0] == '!')
      continue;
    if (block[0] == '/') {
      bool done = stack == skipped;
      pop_stack_entry(block);
      if (done)
        return;
    } else {
      vorn_xml_tag_push(&stack, block);
    }
  }
}

int vorn_xml_reader::read_data(char* dest, int size)
{
  if (!dest) {
    log_string("Error in vorn_xml_reader::read_data(char[]), NULL dest?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  if (size <= 0) {
    log_string("Error in vorn_xml_reader::read_data(char[]), dest is too small?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  value_fault_ = VALUE_WHOLE;
  value_length_ = 0;
  const int stop = read_value(dest, size);
  if (stop < 0) {
    value_fault_ = VALUE_UNFINISHED;
    return 0;
  }
  const bool closed = close_value_element(stop);
  if (value_fault_ == VALUE_BAD_BYTE)
    return 0;
  if (!closed) {
    value_fault_ = VALUE_MALFORMED;
    return 0;
  }
  if (value_length_ > static_cast<size_t>(size - 1))
    value_fault_ = VALUE_CUT;
  return 1;
}

int vorn_xml_reader::read_value(char* dest, int size)
{
  int stored = 0;
  auto keep = [&](char c) {
    if (stored < size - 1)
      dest[stored++] = c;
    ++value_length_;
  };
  vorn_xml_unescaper unescaper;
  for (;;) {
    const int c = read_char();
    if (c < 0) {
      unescaper.finish(keep);
      dest[stored] = 0;
      log_string("Warning in vorn_xml_reader::read_block(), file corruption - got EOF before trailing bracket.",
                 VORN_LOG_WARNING, VORN_FAC_XML);
      return -1;
    }
    if (bytes.of[c] == OPEN_BRACKET)
      break;
    if (bytes.of[c] == CLOSE_BRACKET) {
      log_string("Warning in vorn_xml_reader::read_block(), got second closing bracket?", VORN_LOG_WARNING,
                 VORN_FAC_XML);
      unescaper.finish(keep);
      dest[stored] = 0;
      return '>';
    }
    if (!is_printable(c))
      value_fault_ = VALUE_BAD_BYTE;
    unescaper.feed(static_cast<char>(c), keep);
  }
  unescaper.finish(keep);
  dest[stored] = 0;
  return '<';
}

bool vorn_xml_reader::close_value_element(int stop)
{
  if (!stack) {
    // Nothing open to close: whatever comes is an end tag without a start.
    char end[VORN_XML_TAG_SIZE];
    read_block(end, sizeof end, 1);
    pop_stack_entry(end);
    return true;
  }
  char expected[VORN_XML_TAG_SIZE + 1];
  expected[0] = '/';
  std::strcpy(expected + 1, stack->tag);
  char end[VORN_XML_TAG_SIZE];
  if (stop == '>' && !skip_chunk())
    return false;
  read_block(end, sizeof end, 1);
  if (std::strcmp(end, expected) == 0) {
    pop_stack_entry(end);
    return stop == '<';
  }
  if (end[0] == '/') {
    // Another element's end tag: logged, and it closes this element as
    // before, so that the rest of the file still lines up.
    pop_stack_entry(end);
    return false;
  }
  // A start tag inside the value ("my<x>host"): the value runs on to its own
  // end tag, and none of it is used.
  while (skip_chunk()) {
    read_block(end, sizeof end, 1);
    if (std::strcmp(end, expected) == 0) {
      pop_stack_entry(end);
      return false;
    }
  }
  return false;
}

int vorn_xml_reader::read_data(int* dest)
{
  if (!dest) {
    log_string("Error in vorn_xml_reader::read_data(int), NULL dest?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  char value[100];
  if (!read_data(value, sizeof value))
    return 0;
  int number = 0;
  if (value_fault_ == VALUE_CUT || !vorn_parse_whole_int(value, &number)) {
    vorn_fixed_string line("Warning in vorn_xml_reader::read_data(int) - got non-number'");
    line.append(vorn_log_quote(value).text());
    line.append("'.");
    log_string(line.text, VORN_LOG_WARNING, VORN_FAC_XML);
    return 0;
  }
  *dest = number;
  return 1;
}

int vorn_xml_reader::read_cdata(uint8_t* dest, int size)
{
  if (!dest) {
    log_string("Error in vorn_xml_reader::read_cdata(), NULL dest?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  if (size <= 0) {
    log_string("Error in vorn_xml_reader::read_cdata(), dest is too small?", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return 0;
  }
  if (!skip_to_open_bracket())
    return 0;
  // The whole header is checked whatever the buffer size: a short check
  // would read the letters of "CDATA" as hexadecimal digits.
  static const char header[] = "![CDATA[";
  for (int i = 0; i < 8; ++i) {
    int c = read_char();
    if (c != header[i]) {
      log_string("Warning in vorn_xml_reader::read_cdata(), did not get ![CDATA[ header.", VORN_LOG_WARNING,
                 VORN_FAC_XML);
      return 0;
    }
  }
  int stored = 0;
  int high = -1;
  while (stored < size) {
    int c = read_char();
    if (c < 0)
      return 0;
    if (bytes.of[c] != ORDINARY)
      break;
    int nibble = vorn_hex_digit_value(c);
    if (nibble < 0)
      continue;
    if (high < 0)
      high = nibble;
    else {
      dest[stored++] = static_cast<uint8_t>(high << 4 | nibble);
      high = -1;
    }
  }
  skip_data();
  return stored;
}

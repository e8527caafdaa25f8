#include "vorn_xml_reader.h"

#include "vorn_hex_digit.h"

#include "vorn_fixed_string.h"
#include "vorn_log.h"
#include "vorn_log_quote.h"
#include "vorn_xml_cdata_scan.h"
#include "vorn_xml_doctype_scan.h"
#include "vorn_xml_escape.h"
#include "vorn_xml_tag_text.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {

// How read_block, read_value and skip_chunk treat each byte.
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

// The bytes a writer lays elements out with: they hold nothing.
bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A start tag "x/" or "x a='1' /" is an empty element's: the '/' (and the
// blanks before it) is taken off, and the result says it was there.
bool strip_empty_element_slash(char* tag)
{
  size_t length = std::strlen(tag);
  if (length < 2 || tag[length - 1] != '/')
    return false;
  --length;
  while (length > 1 && tag[length - 1] == ' ')
    --length;
  tag[length] = 0;
  return true;
}

}  // namespace

vorn_xml_reader::vorn_xml_reader() : stack(nullptr) {}

vorn_xml_reader::~vorn_xml_reader() { vorn_xml_tag_free_all(&stack); }

int vorn_xml_reader::next_char()
{
  int c;
  if (pushed_count_ > 0) {
    c = pushed_[--pushed_count_];
  } else {
    c = read_char();
    if (!started_) {
      started_ = true;
      // A UTF-8 byte-order mark: what an editor may put before the text.
      if (c == 0xEF) {
        const int second = read_char();
        const int third = second == 0xBB ? read_char() : -2;
        if (second == 0xBB && third == 0xBF) {
          c = read_char();
        } else {
          // No mark: the bytes after the first are read again, as read.
          if (third != -2)
            pushed_[pushed_count_++] = third;
          pushed_[pushed_count_++] = second;
        }
      }
    }
  }
  if (c < 0)
    reached_end_ = true;
  else
    ++position_;
  return c;
}

void vorn_xml_reader::unread(int c)
{
  if (pushed_count_ >= static_cast<int>(sizeof pushed_ / sizeof pushed_[0]))
    return;
  pushed_[pushed_count_++] = c;
  if (c >= 0)
    --position_;
}

bool vorn_xml_reader::next_is(const char* word)
{
  int read = 0;
  int taken[sizeof pushed_ / sizeof pushed_[0]];
  for (; word[read]; ++read) {
    const int c = next_char();
    if (c != static_cast<unsigned char>(word[read])) {
      unread(c);
      while (read > 0)
        unread(taken[--read]);
      return false;
    }
    taken[read] = c;
  }
  return true;
}

int vorn_xml_reader::skip_to_open_bracket()
{
  for (;;) {
    int c = next_char();
    if (c < 0)
      return 0;
    if (c == '<')
      return 1;
    if (!is_blank(c))
      stray_text_ = true;
  }
}

vorn_xml_reader::markup vorn_xml_reader::read_markup(bool at_start, markup_place place)
{
  bool read = false;
  if (next_is("?")) {
    read = read_processing_instruction(at_start);
  } else if (next_is("!--")) {
    read = skip_comment();
  } else if (next_is("!DOCTYPE")) {
    read = skip_doctype();
  } else if (place != IN_VALUE && next_is("![CDATA[")) {
    // Text, even when empty or blank: between elements no element holds
    // it and a writer does not write it back; a skipped element's text is
    // the caller's to pass over.
    if (place == BETWEEN_ELEMENTS)
      stray_text_ = true;
    read = read_cdata_text([](char) {});
  } else {
    return NOT_MARKUP;
  }
  if (read)
    return MARKUP_READ;
  markup_cut_by_end();
  return MARKUP_CUT;
}

void vorn_xml_reader::markup_cut_by_end()
{
  note_misread(MISREAD_CUT_BY_END);
  log_string("Warning in vorn_xml_reader::read_markup(), file corruption - got EOF inside a comment, processing "
             "instruction, DOCTYPE or CDATA section.",
             VORN_LOG_WARNING, VORN_FAC_XML);
}

template <class Emit>
bool vorn_xml_reader::read_cdata_text(Emit&& emit)
{
  vorn_xml_cdata_scan scan;
  for (;;) {
    const int c = next_char();
    if (c < 0)
      return false;
    if (scan.feed(c, emit))
      return true;
  }
}

bool vorn_xml_reader::skip_comment()
{
  passed_over_markup_ = true;
  // Up to "-->", the dashes of "--->" included.
  int dashes = 0;
  for (;;) {
    const int c = next_char();
    if (c < 0)
      return false;
    if (c == '>' && dashes >= 2)
      return true;
    dashes = c == '-' ? dashes + 1 : 0;
  }
}

bool vorn_xml_reader::skip_doctype()
{
  passed_over_markup_ = true;
  vorn_xml_doctype_scan scan;
  for (;;) {
    const int c = next_char();
    if (c < 0)
      return false;
    if (scan.feed(c))
      return true;
  }
}

bool vorn_xml_reader::read_processing_instruction(bool at_start)
{
  // The declaration's text, "<?" to "?>", as check_xml_header_string takes
  // it; longer than any declaration, it is refused.
  enum { DECLARATION_SIZE = 1000 };
  char text[DECLARATION_SIZE + 1] = "<?";
  int stored = 2;
  bool too_long = false;
  bool question = false;
  for (;;) {
    const int c = next_char();
    if (c < 0)
      return false;
    if (c == '>' && question)
      break;
    question = c == '?';
    if (stored < DECLARATION_SIZE - 1)
      text[stored++] = static_cast<char>(c);
    else
      too_long = true;
  }
  text[stored++] = '>';
  text[stored] = 0;
  // The target ends at a blank or at the closing "?>". XML reserves it in
  // every case, and names the declaration in lower case only: "<?XML ...?>"
  // at the start is the file's declaration, written as XML refuses it.
  const bool named_xml = strncasecmp(text + 2, "xml", 3) == 0 &&
                         (is_blank(static_cast<unsigned char>(text[5])) || std::strncmp(text + 5, "?>", 2) == 0);
  if (at_start && named_xml) {
    const bool lower_case = std::strncmp(text + 2, "xml", 3) == 0;
    if (!lower_case)
      log_string("Warning in vorn_xml_reader::read_xml_header(), the XML declaration is not named in lower case.",
                 VORN_LOG_NOTICE, VORN_FAC_XML);
    declaration_ = lower_case && !too_long && check_xml_header_string(text) ? DECLARATION_GOOD : DECLARATION_BAD;
    return true;
  }
  // A declaration anywhere else is no declaration: XML forbids it there.
  passed_over_markup_ = true;
  return true;
}

int vorn_xml_reader::read_xml_header()
{
  if (declaration_ == DECLARATION_NONE && position_ == 0 && !gave_up_) {
    // XML allows nothing before the declaration, not even a blank line; a
    // hand edit may leave one all the same, or a note at the top of the
    // file. The declaration is still the input's own, refused where it
    // stands, so that what follows is read.
    bool blanks_first = false;
    bool markup_first = false;
    for (;;) {
      int c = next_char();
      for (; is_blank(c); c = next_char())
        blanks_first = true;
      unread(c);
      if (next_is("<!--")) {
        if (!skip_comment()) {
          markup_cut_by_end();
          break;
        }
      } else if (!next_is("<?") || !read_processing_instruction(true) || declaration_ != DECLARATION_NONE) {
        break;
      }
      markup_first = true;
    }
    if ((blanks_first || markup_first) && declaration_ == DECLARATION_GOOD) {
      log_string(markup_first ? "Warning in vorn_xml_reader::read_xml_header(), a comment or processing instruction "
                                "before the XML declaration."
                              : "Warning in vorn_xml_reader::read_xml_header(), blanks before the XML declaration.",
                 VORN_LOG_NOTICE, VORN_FAC_XML);
      declaration_ = DECLARATION_BAD;
    }
  }
  if (declaration_ == DECLARATION_NONE)
    return check_xml_header_string("");  // says it is missing
  return declaration_ == DECLARATION_GOOD ? 1 : 0;
}

void vorn_xml_reader::close_empty_element()
{
  empty_open_ = false;
  delete vorn_xml_tag_pop(&stack);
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
  if (tag_mode)
    return read_tag_text(dest, size);
  int stored = 0;
  bool unprintable = false;
  for (;;) {
    int c = next_char();
    if (c < 0) {
      dest[stored] = 0;
      block_cut_by_end();
      return 0;
    }
    byte_class kind = bytes.of[c];
    if (kind == OPEN_BRACKET)
      break;
    if (kind == CLOSE_BRACKET) {
      log_string("Warning in vorn_xml_reader::read_block(), got second closing bracket?", VORN_LOG_WARNING,
                 VORN_FAC_XML);
      break;
    }
    if (stored < size - 1) {
      dest[stored++] = static_cast<char>(c);
      if (!is_printable(c))
        unprintable = true;
    }
  }
  dest[stored] = 0;
  if (unprintable)
    return 0;
  compact_string(dest);
  return 1;
}

void vorn_xml_reader::block_cut_by_end()
{
  note_misread(MISREAD_CUT_BY_END);
  log_string("Warning in vorn_xml_reader::read_block(), file corruption - got EOF before trailing bracket.",
             VORN_LOG_WARNING, VORN_FAC_XML);
}

int vorn_xml_reader::read_tag_text(char* dest, int size)
{
  vorn_xml_tag_text text(dest, size);
  for (;;) {
    const int c = next_char();
    if (c < 0) {
      text.finish();
      block_cut_by_end();
      return 0;
    }
    const vorn_xml_tag_text::outcome got = text.feed(c);
    if (got == vorn_xml_tag_text::GOES_ON)
      continue;
    if (got == vorn_xml_tag_text::CUT_BY_BRACKET) {
      note_misread(MISREAD_CUT_BY_BRACKET);
      log_string("Warning in vorn_xml_reader::read_block(), got second open bracket?", VORN_LOG_WARNING,
                 VORN_FAC_XML);
    }
    break;
  }
  if (text.unprintable()) {
    // The element's start or end is not where the caller will be told it
    // is: what follows is read out of its place.
    note_misread(MISREAD_BAD_BYTE);
    return 0;
  }
  // The text is laid out with one blank before the attributes: the name
  // ends there.
  const char* name = dest[0] == '/' ? dest + 1 : dest;
  const bool reference_in_name = std::memchr(name, '&', vorn_xml_tag_name_length(name)) != nullptr;
  compact_string(dest);
  if (reference_in_name)
    note_name_with_reference(dest);
  return 1;
}

void vorn_xml_reader::note_name_with_reference(const char* tag)
{
  if (reference_in_name_)
    return;
  reference_in_name_ = true;
  const char* name = tag[0] == '/' ? tag + 1 : tag;
  std::snprintf(name_with_reference_, sizeof name_with_reference_, "%.*s", vorn_xml_tag_name_length(name), name);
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
  if (unescaper.bad_references() > 0) {
    // Tags are the file's text, up to 999 characters: quoted.
    vorn_fixed_string line("Warning in vorn_xml_reader::compact_string(), unknown '&' conversion found in tag '");
    line.append(vorn_log_quote(text).text());
    line.append("'?");
    log_string(line.text, VORN_LOG_WARNING, VORN_FAC_XML);
  }
}

bool vorn_xml_reader::open_tag(const char* text, const char* caller)
{
  if (vorn_xml_tag_depth(stack, DEPTH_LIMIT) >= DEPTH_LIMIT) {
    gave_up_ = true;
    note_misread(MISREAD_TOO_DEEP);
    vorn_fixed_string line("Warning in vorn_xml_reader::");
    line.append(caller);
    line.append("(), elements nested deeper than ");
    char limit[16];
    std::snprintf(limit, sizeof limit, "%d", +DEPTH_LIMIT);
    line.append(limit);
    line.append(": the rest of the input is not read.");
    log_string(line.text, VORN_LOG_WARNING, VORN_FAC_XML);
    return false;
  }
  vorn_xml_tag_push(&stack, text);
  return true;
}

void vorn_xml_reader::warn_in_element(const char* function, const char* what) const
{
  vorn_fixed_string line("Warning in vorn_xml_reader::");
  line.append(function);
  line.append("(), ");
  line.append(what);
  line.append(" '");
  if (stack)
    line.append(vorn_log_quote(stack->tag, vorn_xml_tag_name_length(stack->tag)).text());
  line.append("'.");
  log_string(line.text, VORN_LOG_WARNING, VORN_FAC_XML);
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
  if (empty_open_) {
    // "<x/>" ends where it starts: this read is its end tag.
    close_empty_element();
    return 0;
  }
  for (;;) {
    if (gave_up_ || !skip_to_open_bracket())
      return 0;
    const markup m = read_markup(position_ == 1, BETWEEN_ELEMENTS);
    if (m == MARKUP_CUT)
      return 0;
    if (m == NOT_MARKUP)
      break;
  }
  if (!read_block(dest, size, 1))
    return 0;
  if (dest[0] == '/') {
    note_end_tag_text(dest);
    pop_stack_entry(dest);
    return 0;
  }
  const bool empty = strip_empty_element_slash(dest);
  if (!open_tag(dest, "read_tag"))
    return 0;
  empty_open_ = empty;
  // The tag text is laid out with one blank before each attribute.
  const int name_length = vorn_xml_tag_name_length(dest);
  if (!attributes_in_[0] && name_length > 0 && dest[name_length])
    std::snprintf(attributes_in_, sizeof attributes_in_, "%.*s", name_length, dest);
  return 1;
}

void vorn_xml_reader::note_misread(misread_cause cause)
{
  if (misread_ == NOT_MISREAD)
    misread_ = cause;
}

void vorn_xml_reader::note_mismatched_end_tag(const char* name)
{
  if (misread_ != NOT_MISREAD)
    return;
  note_misread(MISREAD_END_TAG_MISMATCH);
  std::snprintf(mismatched_end_tag_, sizeof mismatched_end_tag_, "%.*s", vorn_xml_tag_name_length(name), name);
}

void vorn_xml_reader::note_end_tag_text(const char* end_tag)
{
  // The tag text is laid out with one blank before each word after the
  // name, and none before the '>': "</uuid >" is "/uuid".
  const char* name = end_tag + 1;
  const int name_length = vorn_xml_tag_name_length(name);
  if (!end_tag_with_more_[0] && name[name_length])
    std::snprintf(end_tag_with_more_, sizeof end_tag_with_more_, "%.*s", name_length, name);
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
    note_mismatched_end_tag(name);
    return;
  }
  if (!vorn_xml_tag_closes(top->tag, name)) {
    // Closed all the same, which lines the rest up when the end tag was
    // only misspelt; when it was another element's, what follows is read
    // out of its nesting. Either way the input is not read as written.
    note_mismatched_end_tag(name);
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
    int c = next_char();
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
  if (gave_up_)
    return;
  if (empty_open_) {
    close_empty_element();
    return;
  }
  const vorn_xml_tag_node* skipped = stack;
  // '/' and as much of a name as the stack keeps of it.
  char block[VORN_XML_TAG_SIZE + 1];
  for (;;) {
    if (!skip_chunk()) {
      log_string("Warning in vorn_xml_reader::skip_data() - unable to read chunk?", VORN_LOG_WARNING, VORN_FAC_XML);
      return;
    }
    const markup m = read_markup(false, IN_SKIPPED_ELEMENT);
    if (m == MARKUP_CUT)
      return;
    if (m == MARKUP_READ)
      continue;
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
    } else if (!strip_empty_element_slash(block) && !open_tag(block, "skip_data")) {
      return;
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
  dest[0] = 0;
  value_fault_ = VALUE_WHOLE;
  value_length_ = 0;
  if (gave_up_) {
    value_fault_ = VALUE_UNFINISHED;
    return 0;
  }
  if (empty_open_) {
    // "<x/>": an empty value, read whole.
    close_empty_element();
    return 1;
  }
  bool bare_close = false;
  if (!read_value(dest, size, &bare_close)) {
    value_fault_ = VALUE_UNFINISHED;
    return 0;
  }
  const bool closed = close_value_element();
  if (value_fault_ == VALUE_BAD_BYTE)
    return 0;
  if (!closed || bare_close) {
    value_fault_ = VALUE_MALFORMED;
    return 0;
  }
  if (value_fault_ == VALUE_BAD_REFERENCE)
    return 0;
  if (value_length_ > static_cast<size_t>(size - 1))
    value_fault_ = VALUE_CUT;
  return 1;
}

bool vorn_xml_reader::read_value(char* dest, int size, bool* bare_close)
{
  int stored = 0;
  auto keep = [&](char c) {
    if (stored < size - 1)
      dest[stored++] = c;
    ++value_length_;
  };
  vorn_xml_unescaper unescaper;
  bool ended = true;
  for (;;) {
    const int c = next_char();
    if (c < 0) {
      warn_in_element("read_value", "file corruption - got EOF inside the value of");
      ended = false;
      break;
    }
    if (bytes.of[c] == OPEN_BRACKET) {
      if (next_is("![CDATA[")) {
        // The section's bytes are the value's literal text, judged as any
        // byte of it is; a reference must end before it, none starts in it.
        unescaper.finish(keep);
        const bool closed = read_cdata_text([&](char b) {
          if (!is_printable(static_cast<unsigned char>(b)))
            value_fault_ = VALUE_BAD_BYTE;
          keep(b);
        });
        if (closed)
          continue;
        markup_cut_by_end();
        ended = false;
        break;
      }
      // A comment or a processing instruction inside the value is passed
      // over: the value is the text around it.
      const markup m = read_markup(false, IN_VALUE);
      if (m == MARKUP_READ)
        continue;
      if (m == MARKUP_CUT)
        ended = false;
      break;
    }
    if (bytes.of[c] == CLOSE_BRACKET) {
      // Kept as text, so that the value is refused as the file wrote it.
      if (!*bare_close)
        warn_in_element("read_value", "got a bare closing bracket in the value of");
      *bare_close = true;
    } else if (!is_printable(c)) {
      value_fault_ = VALUE_BAD_BYTE;
    }
    unescaper.feed(static_cast<char>(c), keep);
  }
  unescaper.finish(keep);
  dest[stored] = 0;
  if (unescaper.bad_references() > 0) {
    warn_in_element("read_value", "unknown '&' conversion found in the value of");
    if (value_fault_ == VALUE_WHOLE)
      value_fault_ = VALUE_BAD_REFERENCE;
  }
  return ended;
}

bool vorn_xml_reader::close_value_element()
{
  // '/' and as much of a name as the stack keeps of it, so that a name cut
  // to the stack's 999 characters still matches its own end tag.
  char end[VORN_XML_TAG_SIZE + 1];
  read_block(end, sizeof end, 1);
  if (!stack) {
    // Nothing open to close: whatever comes is an end tag without a start.
    pop_stack_entry(end);
    return true;
  }
  if (end[0] == '/') {
    // Its own end tag closes the element; another element's is logged and
    // closes it as well, so that the rest of the file still lines up.
    note_end_tag_text(end);
    const bool own = vorn_xml_tag_closes(stack->tag, end + 1);
    pop_stack_entry(end);
    return own;
  }
  // A start tag inside the value ("my<x>host"): the value runs on to its own
  // end tag, and none of it is used.
  const vorn_xml_tag_node* open = stack;
  while (skip_chunk()) {
    read_block(end, sizeof end, 1);
    if (end[0] == '/' && vorn_xml_tag_closes(open->tag, end + 1)) {
      pop_stack_entry(end);
      return false;
    }
  }
  return false;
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
  if (empty_open_) {
    close_empty_element();
    return 0;
  }
  if (gave_up_ || !skip_to_open_bracket())
    return 0;
  // The whole header is checked whatever the buffer size: a short check
  // would read the letters of "CDATA" as hexadecimal digits.
  static const char header[] = "![CDATA[";
  for (int i = 0; i < 8; ++i) {
    int c = next_char();
    if (c != header[i]) {
      log_string("Warning in vorn_xml_reader::read_cdata(), did not get ![CDATA[ header.", VORN_LOG_WARNING,
                 VORN_FAC_XML);
      return 0;
    }
  }
  int stored = 0;
  int high = -1;
  while (stored < size) {
    int c = next_char();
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

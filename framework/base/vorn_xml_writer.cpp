#include "vorn_xml_writer.h"

#include "vorn_hex_digit.h"
#include "vorn_log.h"
#include "vorn_xml_escape.h"

#include <cstring>

namespace {

const char xml_header_line[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

// Collects output in a small buffer so that a long value costs a few
// write_text calls rather than one per character.
class text_batch {
public:
  explicit text_batch(vorn_xml_writer* writer_) : writer(writer_), used(0) {}
  ~text_batch() { flush(); }

  void add(const char* text)
  {
    while (*text)
      add_char(*text++);
  }

  void add_char(char c)
  {
    if (used == sizeof buffer - 1)
      flush();
    buffer[used++] = c;
  }

  void add_blanks(int count)
  {
    for (int i = 0; i < count; ++i)
      add_char(' ');
  }

  void flush()
  {
    if (used == 0)
      return;
    buffer[used] = 0;
    writer->write_text(buffer);
    used = 0;
  }

private:
  vorn_xml_writer* writer;
  char buffer[256];
  int used;
};

void add_escaped(text_batch& out, const char* text)
{
  char escaped[VORN_XML_ESCAPED_BYTE_MAX + 1];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    out.add(vorn_xml_escape_byte(*p, escaped));
}

// The indented start of a tag, "<name" and its attributes, left open so
// that the caller ends it.
void add_tag_start(text_batch& out, int level, const char* tag, const char* attributes)
{
  out.add_blanks(2 * level);
  out.add_char('<');
  add_escaped(out, tag);
  if (attributes) {
    out.add_char(' ');
    add_escaped(out, attributes);
  }
}

}  // namespace

vorn_xml_writer::vorn_xml_writer() : level(0), stack(nullptr) {}

vorn_xml_writer::~vorn_xml_writer() { vorn_xml_tag_free_all(&stack); }

void vorn_xml_writer::write_header() { write_text(xml_header_line); }

void vorn_xml_writer::write_tag(const char* tag, int newline_after, const char* attributes)
{
  if (!tag) {
    log_string("Error in vorn_xml_writer::write_tag(), NULL tag.\n", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return;
  }
  vorn_xml_tag_push(&stack, tag);
  {
    text_batch out(this);
    add_tag_start(out, level, tag, attributes);
    out.add(newline_after ? ">\n" : ">");
  }
  ++level;
}

void vorn_xml_writer::write_string(const char* text)
{
  if (!text) {
    log_string("Error in vorn_xml_writer::write_string(), NULL data.\n", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return;
  }
  if (!vorn_xml_carries_text(text)) {
    // Cut, the value would read back as something it never was.
    log_string("Error in vorn_xml_writer::write_string(), a byte XML 1.0 does not carry: not written.",
               VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return;
  }
  write_escaped(text);
}

void vorn_xml_writer::end_tag(const char* tag, int indent_first)
{
  --level;
  if (level < 0)
    level = 0;
  vorn_xml_tag_node* open = vorn_xml_tag_pop(&stack);
  const char* name = "_BOGUS_ENDING_TAG_";
  if (!open)
    log_string("Error in vorn_xml_writer::end_tag(), tag stack empty.\n", VORN_LOG_BAD_CALL, VORN_FAC_XML);
  else {
    name = open->tag;
    // The stack keeps a name's first 999 characters: a longer name is its
    // own as far as they go.
    if (tag && strncmp(tag, open->tag, VORN_XML_TAG_SIZE - 1) != 0)
      log_string("Warning in vorn_xml_writer::end_tag(), tried to close wrong tag.\n", VORN_LOG_WARNING,
                 VORN_FAC_XML);
  }
  {
    text_batch out(this);
    if (indent_first)
      out.add_blanks(2 * level);
    out.add("</");
    add_escaped(out, name);
    out.add(">\n");
  }
  delete open;
}

void vorn_xml_writer::write_empty_tag(const char* tag, const char* attributes)
{
  if (!tag) {
    log_string("Error in vorn_xml_writer::write_tag(), NULL tag.\n", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return;
  }
  // A start and end tag with nothing between, as every value is written:
  // it reads back as an empty value, as "<name/>" does.
  text_batch out(this);
  add_tag_start(out, level, tag, attributes);
  out.add("></");
  add_escaped(out, tag);
  out.add(">\n");
}

void vorn_xml_writer::indent()
{
  text_batch out(this);
  out.add_blanks(2 * level);
}

void vorn_xml_writer::newline() { write_text("\n"); }

void vorn_xml_writer::write_cdata(const uint8_t* data, int length)
{
  if (!data && length > 0) {
    log_string("Error in vorn_xml_writer::write_cdata(), NULL data.\n", VORN_LOG_BAD_CALL, VORN_FAC_XML);
    return;
  }
  text_batch out(this);
  out.add("<![CDATA[\n");
  for (int i = 0; i < length; ++i) {
    out.add_char(vorn_hex_digit_char(data[i] >> 4));
    out.add_char(vorn_hex_digit_char(data[i]));
    if (i % 32 == 31 || i == length - 1)
      out.add_char('\n');
  }
  out.add("]]>\n");
}

void vorn_xml_writer::write_escaped(const char* text)
{
  text_batch out(this);
  add_escaped(out, text);
}

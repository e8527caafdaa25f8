#pragma once
// A pull reader for the framework's XML dialect: it hands out one tag or one
// element value at a time, keeps a stack of the open elements and checks
// every end tag against it. Only bytes 32-126 are accepted inside a tag or a
// value, and references are decoded as vorn_xml_escape.h says; text between
// elements is skipped. The medium is whatever read_char reads from.
//
// A reader belongs to one thread. It owns its stack of open elements.

#include <cstddef>
#include <cstdint>

#include "vorn_xml_tag_node.h"

class vorn_xml_reader {
public:
  vorn_xml_reader();
  // The next byte as 0-255, or -1 at the end of the input.
  virtual int read_char() = 0;
  virtual ~vorn_xml_reader();

  vorn_xml_reader(const vorn_xml_reader&) = delete;
  vorn_xml_reader& operator=(const vorn_xml_reader&) = delete;

  // 1 when the "<?xml ...?>" line names both a version and an encoding.
  int check_xml_header_string(const char* line);
  // 1 for a start tag (its text in dest); 0 for an end tag, the end of the
  // input or a bad tag.
  int read_tag(char* dest, int size);
  // What the last read_data (char) met.
  enum value_fault {
    VALUE_WHOLE,       // read whole
    VALUE_CUT,         // longer than the buffer: cut to it
    VALUE_BAD_BYTE,    // a byte outside 32-126 in the input: refused
    VALUE_MALFORMED,   // not ended by its own end tag (a bare '<' or '>'): refused
    VALUE_UNFINISHED,  // the input ended inside it: refused
  };
  // The value of the element just opened, decoded, then its end tag; 1 on
  // success. A value longer than size - 1 decoded bytes is cut to them, and
  // value_fault says so. A refused value (0) is still read up to and
  // including its end tag, unless the input ends first, so that the rest of
  // the input lines up.
  int read_data(char* dest, int size);
  value_fault last_value_fault() const { return value_fault_; }
  // Whether the value of the last read_data (char) did not fit its buffer.
  bool value_was_cut() const { return value_fault_ == VALUE_CUT; }
  // The decoded length of the last value, whole even when it was cut.
  size_t value_length() const { return value_length_; }
  // A value that is a whole decimal int (vorn_whole_number.h); 0 and *dest
  // unchanged for anything else.
  int read_data(int* dest);
  // Skips the rest of the element just opened, up to and including its end.
  void skip_data();
  // A CDATA section of hexadecimal pairs; the number of bytes stored.
  int read_cdata(uint8_t* dest, int size);

  // The steps the operations above are made of.
  int read_block(char* dest, int size, int tag_mode);
  int skip_chunk();
  void pop_stack_entry(const char* end_tag);
  void compact_string(char* text);

  // The innermost open element, or NULL.
  const char* open_element() const { return stack ? stack->tag : nullptr; }

protected:
  vorn_xml_tag_node* stack;

private:
  int skip_to_open_bracket();
  // Decodes a value up to the bracket that ends it: '<', '>' (stray), or -1
  // at the end of the input.
  int read_value(char* dest, int size);
  // Reads the end tag after a value that stopped at `stop`; false when it is
  // not the open element's own (the element is still closed where possible).
  bool close_value_element(int stop);
  bool block_cut_ = false;
  value_fault value_fault_ = VALUE_WHOLE;
  size_t value_length_ = 0;
};

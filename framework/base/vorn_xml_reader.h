#pragma once
// A pull reader for the framework's XML dialect: it hands out one tag or one
// element value at a time, keeps a stack of the open elements and checks
// every end tag against it. Only bytes 32-126 are accepted inside a tag or a
// value; text between elements is skipped. The medium is whatever read_char
// reads from.
//
// A reader belongs to one thread. It owns its stack of open elements.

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
  // The value of the element just opened, then its end tag; 1 on success.
  // A value longer than size - 1 bytes is cut to them (value_was_cut says so).
  int read_data(char* dest, int size);
  // Whether the value of the last read_data (char) did not fit its buffer.
  bool value_was_cut() const { return value_cut_; }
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
  bool block_cut_ = false;
  bool value_cut_ = false;
};

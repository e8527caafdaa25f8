#pragma once
// Writes the framework's XML dialect: indented, one value per line, with
// every name, value and attribute escaped as vorn_xml_escape.h says, so that
// the file holds only bytes the reader takes and any text XML 1.0 carries
// reads back as it was written. A byte XML 1.0 does not carry is never
// written: a value holding one is refused whole and logged (the caller
// checks with vorn_xml_carries_text first, and decides what to write
// instead), and a name or attribute is written without it. The medium is whatever write_text sends the text to.
//
// A writer belongs to one thread. It owns its stack of open element names.

#include <cstdint>

#include "vorn_xml_tag_node.h"

class vorn_xml_writer {
public:
  vorn_xml_writer();
  virtual void write_text(const char* text) = 0;
  virtual ~vorn_xml_writer();

  vorn_xml_writer(const vorn_xml_writer&) = delete;
  vorn_xml_writer& operator=(const vorn_xml_writer&) = delete;

  void write_header();
  // Opens an element. newline != 0: a container (its children follow on
  // their own lines); 0: a value follows on the same line.
  void write_tag(const char* tag, int newline, const char* attributes);
  // Writes nothing, logged, for text XML 1.0 does not carry.
  void write_string(const char* text);
  // Closes the innermost open element; indent != 0 writes the indentation
  // first (the end of a container).
  void end_tag(const char* tag, int indent);
  // An element with no content, written as an empty value element so that
  // the reader reads it back like any other.
  void write_empty_tag(const char* tag, const char* attributes);
  void indent();
  void newline();
  void write_cdata(const uint8_t* data, int length);

  int nesting_level() const { return level; }

protected:
  int level;
  vorn_xml_tag_node* stack;

private:
  void write_escaped(const char* text);
};

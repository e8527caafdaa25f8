#pragma once
// A pull reader for the framework's XML dialect: it hands out one tag or one
// element value at a time, keeps a stack of the open elements and checks
// every end tag against it. Only bytes 32-126 are accepted inside a tag or a
// value, besides the white space XML lets a tag hold (laid out as
// vorn_xml_tag_text.h says), and references are decoded as vorn_xml_escape.h
// says. Text between elements is passed over: blanks (space, tab, line
// feed, carriage return) are the layout a writer indents with, and anything
// else there is noted (stray_text). The medium is whatever read_char reads
// from.
// What else XML 1.0 lets a person write is read as XML reads it: a UTF-8
// byte-order mark before the input, an XML declaration at its start,
// comments, processing instructions and a DOCTYPE between elements or
// inside a value (passed over: the value is the text around them; a
// DOCTYPE's internal subset is read by XML's grammar, as
// vorn_xml_doctype_scan.h says), CDATA sections (inside a value, its literal
// text, as vorn_xml_cdata_scan.h reads it; elsewhere text that no element
// holds, or the text of a skipped element), and an empty element written
// "<x/>", which reads as "<x></x>".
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

  // 1 when the "<?xml ...?>" line is a declaration as XML 1.0's grammar
  // writes it: a version ("1." and digits), then at most an encoding (a
  // letter, then letters, digits, '.', '_' or '-') and a standalone ("yes"
  // or "no"), in that order, each once, each after a blank, quoted with '"'
  // or '\''.
  int check_xml_header_string(const char* line);
  // Reads the XML declaration that must start the input (after a byte-order
  // mark); 1 when there is one and check_xml_header_string takes it. Only
  // the declaration is read: what follows it on its line is read as any
  // text between elements is. One after blanks, comments or processing
  // instructions, or named otherwise than in lower case ("<?XML"), is read
  // as a declaration XML refuses (bad_declaration).
  int read_xml_header();
  // 1 for a start tag (its text in dest); 0 for an end tag, the end of the
  // input, a bad tag or a start tag past DEPTH_LIMIT (see gave_up).
  int read_tag(char* dest, int size);
  // What the last read_data met.
  enum value_fault {
    VALUE_WHOLE,       // read whole
    VALUE_CUT,         // longer than the buffer: cut to it
    VALUE_BAD_BYTE,    // a byte outside 32-126 in the input: refused
    VALUE_MALFORMED,   // not ended by its own end tag (a bare '<' or '>'): refused
    VALUE_UNFINISHED,  // the input ended inside it: refused
    VALUE_BAD_REFERENCE,  // a reference its text cannot hold (see vorn_xml_escape.h): refused
  };
  // The value of the element just opened, decoded, then its end tag; 1 on
  // success. A value longer than size - 1 decoded bytes is cut to them, and
  // value_fault says so. A bare '>' in the value is kept in it, so that a
  // refused value reads as the file has it. A refused value (0) is still
  // read up to and including its end tag, unless the input ends first, so
  // that the rest of the input lines up. The end tag closes the element when
  // it names it: the start tag's attributes are not part of the name.
  int read_data(char* dest, int size);
  value_fault last_value_fault() const { return value_fault_; }
  // The decoded length of the last value, whole even when it was cut.
  size_t value_length() const { return value_length_; }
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

  // Elements open at once: the writer nests a handful, so a deeper input is
  // no file of ours, and each level costs a stack entry.
  enum { DEPTH_LIMIT = 32 };
  // True once a start tag would have opened an element deeper than
  // DEPTH_LIMIT: that tag and the rest of the input are not read, and every
  // read returns 0 (0 bytes for read_cdata) at once.
  bool gave_up() const { return gave_up_; }
  // True once text other than blanks, or a CDATA section, stood outside
  // every tag: before, between or after elements, or after the last one.
  // No element holds it, so no caller was asked to take it.
  bool stray_text() const { return stray_text_; }
  // True once a comment, a processing instruction or a DOCTYPE was passed
  // over: no caller was handed it, and a writer does not write it back.
  bool passed_over_markup() const { return passed_over_markup_; }
  // What first made the reader hand on the input otherwise than it was
  // written, so that what came after may have been read out of its place
  // or not at all.
  enum misread_cause {
    NOT_MISREAD,
    MISREAD_CUT_BY_END,      // the input ended inside a tag, a comment, a processing instruction, a DOCTYPE
                             // or a CDATA section
    MISREAD_CUT_BY_BRACKET,  // a tag cut by a second '<'
    MISREAD_BAD_BYTE,        // a tag holding a byte outside 32-126 other than white space
    MISREAD_TOO_DEEP,        // nested past DEPTH_LIMIT: the reader gave up
    MISREAD_END_TAG_MISMATCH,  // an end tag naming another element than the one it closed, or closing
                               // none: what follows may be read out of its nesting
  };
  misread_cause misread() const { return misread_; }
  // The name of the end tag noted as MISREAD_END_TAG_MISMATCH, its
  // references decoded; "" when none was (or it had no name).
  const char* mismatched_end_tag() const { return mismatched_end_tag_; }
  // The name of the first start tag read_tag handed on with attributes (the
  // text after the name), or "" when none held any. Attributes are the
  // caller's to keep or not: they do not count against read_whole.
  const char* attributes_element() const { return attributes_in_; }
  // The name of the first end tag that held more than its name
  // ("</uuid x=\"1\">"), or "" when none did. XML allows only white space
  // after an end tag's name, and no caller is handed what stood there, so
  // it counts against read_whole. The end tags inside a skipped element
  // are skipped with it, and are not looked at.
  const char* end_tag_with_more() const { return end_tag_with_more_; }
  // Whether a tag's name was written with a reference ("</uu&#105;d>"),
  // and the first such name, decoded ("" when none was, or it decoded to
  // nothing). XML allows no
  // reference in a name, so a strict reader takes no such input; this one
  // reads the name as the reference spells it, so that the values are
  // used, and it counts against read_whole: a writer writes the name
  // otherwise. The tags inside a skipped element count too.
  bool names_written_with_references() const { return reference_in_name_; }
  const char* name_with_reference() const { return name_with_reference_; }
  // True when the end of the input was reached.
  bool reached_end() const { return reached_end_; }
  // True when the input began with an XML declaration that
  // check_xml_header_string refused.
  bool bad_declaration() const { return declaration_ == DECLARATION_BAD; }
  // True when the input was read to its end, every element closed, with no
  // fault of the reader's own on the way: no tag or value that the end of
  // the input cut, no tag cut by a second '<', no give-up, no stray text,
  // no markup passed over, no bad declaration, no tag holding a byte
  // outside 32-126 (its element's start or end is missed), no end tag
  // holding more than its name or closing another element than its own,
  // no tag name written with a reference: no misread at all. Values refused
  // whole and elements skipped whole do not count against it: the input
  // still lines up after them, and whether the caller may pass over an
  // element is the caller's to judge. A caller that keeps what the input
  // said uses this to tell whether all of it was seen.
  bool read_whole() const
  {
    return reached_end_ && misread_ == NOT_MISREAD && !gave_up_ && !stray_text_ && !stack && !passed_over_markup_ &&
           declaration_ != DECLARATION_BAD && !end_tag_with_more_[0] && !reference_in_name_;
  }

protected:
  vorn_xml_tag_node* stack;

private:
  // read_char, noting the end of the input, after any bytes given back by
  // unread. The first call passes over a UTF-8 byte-order mark.
  int next_char();
  // Gives c back to be read again (newest first); the end of the input too.
  void unread(int c);
  // Reads word when the input goes on with it; else gives back what was
  // read and returns false.
  bool next_is(const char* word);
  // What read_markup found after a '<'.
  enum markup { NOT_MARKUP, MARKUP_READ, MARKUP_CUT };
  // Where read_markup stands: between elements, a CDATA section's text is
  // held by no element; inside a skipped element, it is skipped with it;
  // inside a value, read_value reads it as the value's text.
  enum markup_place { BETWEEN_ELEMENTS, IN_SKIPPED_ELEMENT, IN_VALUE };
  // After a '<': reads a comment, a processing instruction, a DOCTYPE or a
  // CDATA section whole when one starts here (MARKUP_CUT when the input
  // ends inside it); anything else is given back for the caller to read
  // (NOT_MARKUP). at_start: the '<' was the first byte, where the
  // declaration stands.
  markup read_markup(bool at_start, markup_place place);
  // Notes and logs the input ending inside markup that read_markup or
  // read_value began.
  void markup_cut_by_end();
  // Reads a CDATA section's text after its "<![CDATA[", each byte to
  // emit(char); false when the input ends first.
  template <class Emit>
  bool read_cdata_text(Emit&& emit);
  bool skip_comment();
  bool skip_doctype();
  // Reads a processing instruction after its "<?"; the declaration when
  // at_start and its target is "xml".
  bool read_processing_instruction(bool at_start);
  // Notes the cause of a misread, unless one was noted before.
  void note_misread(misread_cause cause);
  // Notes an end tag's name (its text after the '/') that does not close
  // the element open there, as the first misread when none came before.
  void note_mismatched_end_tag(const char* name);
  // Notes an end tag (its text, '/' first) that holds more than its name.
  void note_end_tag_text(const char* end_tag);
  // Notes a tag's name written with a reference, once its text (decoded,
  // '/' first for an end tag) is read.
  void note_name_with_reference(const char* tag);
  // read_block of a tag: its text laid out as vorn_xml_tag_text says.
  int read_tag_text(char* dest, int size);
  // Notes and logs the input ending inside a block read_block began.
  void block_cut_by_end();
  // Pops the empty element that read_tag opened last.
  void close_empty_element();
  int skip_to_open_bracket();
  // Pushes a start tag, unless the stack is as deep as DEPTH_LIMIT: then the
  // reader gives up (logged, naming caller) and the result is false.
  bool open_tag(const char* text, const char* caller);
  // Decodes a value up to the '<' that ends it into dest, the text of any
  // CDATA section in it taken as it stands; false when the input ends
  // first. *bare_close is set when a '>' stood in the value outside a
  // CDATA section.
  bool read_value(char* dest, int size, bool* bare_close);
  // Reads the end tag after a value; false when it is not the open
  // element's own (the element is still closed where possible).
  bool close_value_element();
  // A warning naming the function and the innermost open element.
  void warn_in_element(const char* function, const char* what) const;
  bool gave_up_ = false;
  bool reached_end_ = false;
  misread_cause misread_ = NOT_MISREAD;
  // See attributes_element, mismatched_end_tag and end_tag_with_more.
  char attributes_in_[VORN_XML_TAG_SIZE] = "";
  char mismatched_end_tag_[VORN_XML_TAG_SIZE] = "";
  char end_tag_with_more_[VORN_XML_TAG_SIZE] = "";
  char name_with_reference_[VORN_XML_TAG_SIZE] = "";
  bool reference_in_name_ = false;
  bool stray_text_ = false;
  bool passed_over_markup_ = false;
  enum declaration_state { DECLARATION_NONE, DECLARATION_GOOD, DECLARATION_BAD };
  declaration_state declaration_ = DECLARATION_NONE;
  // The element on top of the stack was written "<x/>": it holds nothing,
  // and the next read closes it. Only the top can be such an element.
  bool empty_open_ = false;
  bool started_ = false;
  // Bytes read so far, less those given back.
  long position_ = 0;
  // Bytes given back by unread, the next one last; enough for "!DOCTYPE"
  // and "![CDATA[".
  int pushed_[16];
  int pushed_count_ = 0;
  value_fault value_fault_ = VALUE_WHOLE;
  size_t value_length_ = 0;
};

#pragma once
// How the framework's XML dialect writes a byte inside a name, value or
// attribute, and how the reader turns that text back into bytes. Bytes 32-126
// stand for themselves except '<', '>' and '&', which are "&lt;", "&gt;" and
// "&amp;"; every other byte is a decimal reference, "&#233;" for byte 233.
// So a file holds only bytes 32-126 and line feeds, and any text of bytes
// XML 1.0 carries (a name from a server, a Latin-1 font face) reads back as
// it was. The files are declared ISO-8859-1, each byte one character: XML
// 1.0 carries tab, line feed, carriage return and 32-255, and no other
// byte, neither as itself nor as a reference ("&#27;" is no character a
// strict reader takes). Those bytes are never written.
// A file edited by hand may use any reference XML has: the five predefined
// entities ("&quot;" and "&apos;" too) and decimal or hexadecimal ("&#xE9;")
// character references, with leading zeros; each stands for its character,
// which the dialect's text holds as the one Latin-1 byte 1-255.
// No shared state: any thread, on objects it owns.

// The longest text one byte is written as ("&#255;").
enum { VORN_XML_ESCAPED_BYTE_MAX = 6 };

// Whether XML 1.0 carries byte c of ISO-8859-1 text, and every byte of
// text.
bool vorn_xml_carries_byte(unsigned char c);
bool vorn_xml_carries_text(const char* text);

// The text for byte c, NUL-terminated, in buffer (which it returns); ""
// for a byte XML 1.0 does not carry.
const char* vorn_xml_escape_byte(unsigned char c, char (&buffer)[VORN_XML_ESCAPED_BYTE_MAX + 1]);

// Decodes escaped text fed to it one byte at a time, so that a reader can
// measure and cut a value on the bytes it stands for, not on how long it was
// written. A reference to a byte XML 1.0 does not carry ("&#27;") is read
// as that byte, as files written before the writer left such bytes out
// hold them. A reference the text cannot hold is bad: a bare '&' (one that
// starts no reference ended by ';'), an entity XML does not predefine, a
// reference to character 0 or to one past 255 (no Latin-1 byte), or a
// reference longer than REFERENCE_MAX characters. A bad one is passed on as
// the text it was written as, and the bytes after it are read again:
// "&&amp;" gives "&&". Bad references are counted, so that a reader refuses
// or warns of the text that holds one.
class vorn_xml_unescaper {
public:
  // The longest reference read, '&' and ';' included: room for "&#x" and
  // leading zeros; no name XML predefines comes near it.
  enum { REFERENCE_MAX = 32 };

  // Each decoded byte goes to emit(char).
  template <class Emit>
  void feed(char c, Emit&& emit)
  {
    if (pending_length_ == 0 && c != '&') {
      emit(c);
      return;
    }
    if (pending_length_ > 0 && !continues_reference(c)) {
      // Not a reference: what was held is text, and c is looked at afresh.
      pass_on_bad(emit);
      feed(c, emit);
      return;
    }
    pending_[pending_length_++] = c;
    if (c != ';')
      return;
    char byte = 0;
    if (resolve(&byte)) {
      emit(byte);
      pending_length_ = 0;
    } else {
      pass_on_bad(emit);
    }
  }

  // The end of the text: a reference left open is bad.
  template <class Emit>
  void finish(Emit&& emit)
  {
    if (pending_length_ > 0)
      pass_on_bad(emit);
  }

  // How many bad references there were so far.
  int bad_references() const { return bad_references_; }

private:
  // Whether c may come next in the reference held (it is at least "&"):
  // '#', then 'x' and digits, or a name, and the ';' that ends it, within
  // REFERENCE_MAX characters.
  bool continues_reference(char c) const;
  // The byte the whole reference held (ended by ';') stands for; false for
  // one the dialect's text cannot hold.
  bool resolve(char* byte) const;

  template <class Emit>
  void pass_on_bad(Emit& emit)
  {
    ++bad_references_;
    for (int i = 0; i < pending_length_; ++i)
      emit(pending_[i]);
    pending_length_ = 0;
  }

  char pending_[REFERENCE_MAX];
  int pending_length_ = 0;
  int bad_references_ = 0;
};

#pragma once
// How the framework's XML dialect writes a byte inside a name, value or
// attribute, and how the reader turns that text back into bytes. Bytes 32-126
// stand for themselves except '<', '>' and '&', which are "&lt;", "&gt;" and
// "&amp;"; every other byte is a decimal reference, "&#233;" for byte 233.
// So a file holds only bytes 32-126 and line feeds, and any text of bytes
// 1-255 (a name from a server, a Latin-1 font face) reads back as it was.
// No shared state: any thread, on objects it owns.

// The longest text one byte is written as ("&#255;").
enum { VORN_XML_ESCAPED_BYTE_MAX = 6 };

// The text for byte c, NUL-terminated, in buffer (which it returns).
const char* vorn_xml_escape_byte(unsigned char c, char (&buffer)[VORN_XML_ESCAPED_BYTE_MAX + 1]);

// Decodes escaped text fed to it one byte at a time, so that a reader can
// measure and cut a value on the bytes it stands for, not on how long it was
// written. An '&' that starts no known reference stays as it is, and the
// bytes after it are read again: "&&amp;" gives "&&". Such '&'s are counted,
// so that the reader warns once for a tag or value and names it.
class vorn_xml_unescaper {
public:
  // Each decoded byte goes to emit(char).
  template <class Emit>
  void feed(char c, Emit&& emit)
  {
    if (pending_length_ == 0 && c != '&') {
      emit(c);
      return;
    }
    pending_[pending_length_++] = c;
    resolve(false, emit);
  }

  // The end of the text: a reference left open is taken as plain text.
  template <class Emit>
  void finish(Emit&& emit)
  {
    resolve(true, emit);
  }

  // How many '&'s so far started no known reference.
  int unknown_references() const { return unknown_references_; }

private:
  enum match { NO_MATCH, PREFIX, COMPLETE };
  // Whether pending_ is a whole reference (its byte in *byte), the start of
  // one, or neither.
  match classify(char* byte) const;

  template <class Emit>
  void resolve(bool at_end, Emit& emit)
  {
    while (pending_length_ > 0) {
      char byte = 0;
      const match m = classify(&byte);
      if (m == COMPLETE) {
        emit(byte);
        pending_length_ = 0;
        return;
      }
      if (m == PREFIX && !at_end)
        return;
      // Not a reference: the '&' is text, and what followed it is looked at
      // again from its first byte.
      ++unknown_references_;
      emit('&');
      int from = 1;
      while (from < pending_length_ && pending_[from] != '&')
        emit(pending_[from++]);
      int kept = 0;
      while (from < pending_length_)
        pending_[kept++] = pending_[from++];
      pending_length_ = kept;
    }
  }

  char pending_[VORN_XML_ESCAPED_BYTE_MAX + 1];
  int pending_length_ = 0;
  int unknown_references_ = 0;
};

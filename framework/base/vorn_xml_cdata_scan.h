#pragma once
// Reads the text of a CDATA section, from the byte after "<![CDATA[" to the
// "]]>" that ends it, one byte at a time. Every byte before that end is the
// section's literal text: no reference is resolved, and '<', '&', '>' and
// ']' stand for themselves. A ']' may start the end, so it is held until
// the bytes after it show it did not: "a]]]>" is the text "a]", and
// "x]]y" is "x]]y". Nothing is stored here: each byte of text goes to the
// caller as soon as it is known to be text.
// A scan belongs to whoever feeds it; it holds no pointers.

class vorn_xml_cdata_scan {
public:
  // Takes the next byte (0-255) of the section; true once it was the '>'
  // of "]]>". Each byte of text known so far goes to emit(char), in order.
  // Bytes fed after the end are not looked at.
  template <class Emit>
  bool feed(int c, Emit&& emit)
  {
    if (state_ == ENDED || c < 0 || c > 255)
      return state_ == ENDED;
    const move m = step(c);
    for (int i = 0; i < m.brackets; ++i)
      emit(']');
    if (m.keep)
      emit(static_cast<char>(c));
    state_ = m.to;
    return state_ == ENDED;
  }
  bool ended() const { return state_ == ENDED; }

  // Where the scan stands; public for the transition table only.
  enum state : unsigned char {
    TEXT,          // no ']' held
    ONE_BRACKET,   // one ']' held
    TWO_BRACKETS,  // "]]" held: a '>' ends the section
    ENDED,
    STATE_COUNT
  };
  // What a byte does: the brackets held that turn out to be text, then the
  // byte itself when it is text, and the state after it.
  struct move {
    unsigned char brackets;
    bool keep;
    state to;
  };

private:
  move step(int c) const;
  state state_ = TEXT;
};

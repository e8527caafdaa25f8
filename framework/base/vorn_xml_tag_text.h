#pragma once
// Lays out the text of one tag, from the byte after its '<' to its '>', as
// the reader hands it on: the white space XML lets a tag hold (blank, tab,
// CR, LF after the name, around attributes and their '=', before '>' or
// "/>") reads as one blank between words and as nothing at the end or
// around '=', so that "<uuid\r\n>" is "uuid" and "<a\tk = 'v'\n/>" is
// "a k='v' /". Inside a quoted attribute value each of those bytes is one
// blank, as XML normalizes it, and a '>' is the value's own. A '<' ends the
// tag anywhere: XML allows it in no tag. The text is stored into the
// caller's buffer (cut to its size), and any other byte outside 32-126 is
// stored and noted.
// One tag text belongs to the reader reading that tag; the buffer is the
// caller's and must outlive it.

class vorn_xml_tag_text {
public:
  vorn_xml_tag_text(char* dest, int size);

  enum outcome { GOES_ON, ENDED, CUT_BY_BRACKET };
  // Takes the next byte (0-255) of the tag. ENDED at the '>' that ends it,
  // CUT_BY_BRACKET at a '<'; the text is then NUL-terminated.
  outcome feed(int c);
  // Ends the text where it stands (the input ended inside the tag).
  void finish();
  // A byte outside 32-126 other than white space was read.
  bool unprintable() const { return unprintable_; }

  // Where the layout stands; public for the transition table only.
  enum state : unsigned char {
    WORD,           // in the name, an attribute's name or an unquoted text
    BLANKS,         // after white space: a blank is stored if a word follows
    AFTER_EQUALS,   // after '=' and any white space after it
    DOUBLE_QUOTED,  // inside a "..." value
    SINGLE_QUOTED,  // inside a '...' value
    STATE_COUNT
  };

private:
  void store(char c);
  char* dest_;
  int size_;
  int stored_ = 0;
  state state_ = WORD;
  bool unprintable_ = false;
};

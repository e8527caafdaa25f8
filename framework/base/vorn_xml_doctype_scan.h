#pragma once
// Finds the end of a "<!DOCTYPE ...>" as XML's grammar lays it out, one byte
// at a time: the name and external identifier (whose quoted literals may
// hold '[' or '>'), then an internal subset "[...]" of markup declarations
// (whose quoted literals may hold '>' or ']'), comments (which may hold a
// lone quote, '>' or ']'), processing instructions, parameter-entity
// references and blanks, then the closing '>'. Nothing of it is kept: a
// reader only passes the DOCTYPE over. A quote between declarations, where
// XML has no literal, is a byte like any other; a literal or comment never
// closed runs to the input's end, which the reader counts as a cut.
// A scan belongs to whoever feeds it; it holds no pointers.

class vorn_xml_doctype_scan {
public:
  // Takes the next byte (0-255) after "<!DOCTYPE"; true once it was the
  // '>' that ends the DOCTYPE. Bytes fed after that are not looked at.
  bool feed(int c);
  bool ended() const;

  // Where the scan stands; public for the transition table only.
  enum state : unsigned char {
    DECLARATION_HEAD,       // the name and external identifier
    HEAD_DOUBLE_QUOTED,     // a "..." literal there
    HEAD_SINGLE_QUOTED,     // a '...' literal there
    SUBSET,                 // between the internal subset's declarations
    SUBSET_OPEN,            // after a '<' in it
    SUBSET_BANG,            // after "<!"
    SUBSET_BANG_DASH,       // after "<!-"
    COMMENT,                // inside "<!-- ... -->"
    COMMENT_DASH,           // one '-' read in it
    COMMENT_DASHES,         // two or more read: a '>' ends it
    INSTRUCTION,            // inside "<? ... ?>"
    INSTRUCTION_QUESTION,   // a '?' read in it: a '>' ends it
    MARKUP,                 // inside "<!ELEMENT ...>", "<!ENTITY ...>", ...
    MARKUP_DOUBLE_QUOTED,   // a "..." literal there
    MARKUP_SINGLE_QUOTED,   // a '...' literal there
    AFTER_SUBSET,           // after the subset's ']': the '>' ends the DOCTYPE
    ENDED,
    STATE_COUNT
  };

private:
  state state_ = DECLARATION_HEAD;
};

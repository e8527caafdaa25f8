#pragma once
// Where the telnet and tag parser sends what it finds in the server's text.
// The main window is the one real receiver; tests and the fuzz target use
// their own. Kept free of the toolkit so that the parser builds on its own.
// Thread: whichever thread runs the parser (the GUI thread in the client).

class telnet_parser_sink {
public:
  virtual ~telnet_parser_sink() = default;
  // First and last call of every received block, also of an empty one.
  virtual void begin_socket_data() = 0;
  virtual void end_socket_data() = 0;
  // One run of plain text (ANSI codes included), at most 10 000 bytes; the
  // bytes are valid only during the call and are followed by a NUL.
  virtual void route_socket_text(const char* text, int length) = 0;
  // One tag: its word (at most 63 characters) and its NUL-terminated data
  // (at most 14 999 characters; empty with length 0 for a bare tag). Neither
  // holds a NUL of its own (the parser drops such a tag whole), so the data
  // read as text is all length bytes of it.
  virtual void process_tagged_data(const char* tag_word, const char* data, int length) = 0;
  // Telnet echo: DO ECHO shows the input line, DONT ECHO hides it.
  virtual void input_echo_on() = 0;
  virtual void input_echo_off() = 0;
  virtual void ring_bell() = 0;
};
